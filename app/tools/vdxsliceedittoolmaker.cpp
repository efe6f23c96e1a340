// The maker of the slice editor's editing tools.
#include "app/tools/vdxsliceedittoolmaker.h"

#include "app/tools/vdxsliceeditwidgetmediatorcreationdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatordouglaspeuckerdecimationdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatoreditiondelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorfourierdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorreorigindelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorresamplingdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorsnakedelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorsplitdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorthresholdingdelegate.h"

namespace {

// The delegate is created with new and only a raw pointer is kept. Every command lambda captures
// that pointer, so the commands work only while the delegate lives. The item-properties dialog is
// handed over before any command is wired.
void addSelectionTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools,
                      const VDXSliceEditDialogs& dialogs) {
  auto* const selection = new VDXSliceEditWidgetMediatorSelectionDelegate(mediator);
  // Copies the function out of the maker's captured dialogs, so each call of the maker can give it
  // to a new selection tool.
  selection->setItemPropertiesEditing(dialogs.editItemProperties);
  tools.selection = selection;
  tools.cancelSelection = [selection] { selection->cancelSelection(); };
  tools.removeSelection = [selection] { selection->removeSelection(); };
  tools.decimateSelection = [selection] { selection->decimateSelection(); };
  tools.selectAllModelItems = [selection] { selection->selectAllModelItems(); };
  tools.editSelectionProperties = [selection] { selection->editSelectionProperties(); };
  tools.selectModelItems = [selection](Model& model) { selection->selectModelItems(model); };
  tools.convertSelection = [selection](Model& model) { selection->convertSelection(model); };
}

// The same object is stored as the tool and captured by startCreation. startCreation passes the
// model chosen at call time on to activate(Model&).
void addCreationTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  auto* const creation = new VDXSliceEditWidgetMediatorCreationDelegate(mediator);
  tools.creation = creation;
  tools.startCreation = [creation](Model& model) { creation->activate(model); };
  tools.cancelCreation = [creation] { creation->cancel(); };
}

// One delegate fills two fields: snake and snakeProgress point to the same object, and cancelSnake
// reaches it through the same pointer.
void addSnakeTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  auto* const snake = new VDXSliceEditWidgetMediatorSnakeDelegate(mediator);
  tools.snake = snake;
  tools.snakeProgress = snake;
  tools.cancelSnake = [snake] { snake->cancel(); };
}

// This tool, like re-origin, resampling, split and Douglas-Peucker, only gets a field and no
// command lambda. Anything that starts it goes through the stored pointer.
void addFourierTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  tools.fourier = new VDXSliceEditWidgetMediatorFourierDelegate(mediator);
}

void addReoriginTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  tools.reorigin = new VDXSliceEditWidgetMediatorReoriginDelegate(mediator);
}

void addResamplingTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  tools.resampling = new VDXSliceEditWidgetMediatorResamplingDelegate(mediator);
}

void addSplitTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  tools.split = new VDXSliceEditWidgetMediatorSplitDelegate(mediator);
}

void addDouglasPeuckerTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  tools.douglasPeucker = new VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate(mediator);
}

// Thresholding gets a start command taking a model, but no cancel command here.
void addThresholdingTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  auto* const thresholding = new VDXSliceEditWidgetMediatorThresholdingDelegate(mediator);
  tools.thresholding = thresholding;
  tools.startThresholding = [thresholding](Model& model) { thresholding->activate(model); };
}

// Edition gets only a cancel command; it is started through the stored pointer.
void addEditionTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  auto* const edition = new VDXSliceEditWidgetMediatorEditionDelegate(mediator);
  tools.edition = edition;
  tools.cancelEdition = [edition] { edition->cancel(); };
}

}  // namespace

// The dialogs are moved into the lambda's capture once. Each call of the returned maker builds a
// whole new set of delegates on the mediator it is given, so two calls on one mediator make two
// sets.
VDXSliceEditToolMaker sliceEditToolMaker(VDXSliceEditDialogs dialogs) {
  return [dialogs = std::move(dialogs)](VDXSliceEditWidgetMediator& mediator) {
    // Each tool is a child of the mediator from its construction on.
    VDXSliceEditTools tools;
    // These calls fix the construction order, which the header ties to which tool sees the
    // canvas's events first. Reordering them changes that priority.
    addSelectionTool(mediator, tools, dialogs);
    addCreationTool(mediator, tools);
    addSnakeTool(mediator, tools);
    addFourierTool(mediator, tools);
    addReoriginTool(mediator, tools);
    addResamplingTool(mediator, tools);
    addSplitTool(mediator, tools);
    addDouglasPeuckerTool(mediator, tools);
    addThresholdingTool(mediator, tools);
    addEditionTool(mediator, tools);
    return tools;
  };
}
