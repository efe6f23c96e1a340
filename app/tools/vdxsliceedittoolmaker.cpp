// The maker of the slice editor's editing tools.
#include "app/tools/vdxsliceedittoolmaker.h"

#include "app/tools/vdxsliceeditwidgetmediatorcreationdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatoreditiondelegate.h"

namespace {

void addSelectionTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools,
                      const VDXSliceEditDialogs& dialogs) {
  auto* const selection = new VDXSliceEditWidgetMediatorSelectionDelegate(mediator);
  selection->setItemPropertiesEditing(dialogs.editItemProperties);
  tools.selection = selection;
  tools.cancelSelection = [selection] { selection->cancelSelection(); };
  tools.removeSelection = [selection] { selection->removeSelection(); };
  tools.decimateSelection = [selection] { selection->decimateSelection(); };
  tools.selectAllModelItems = [selection] { selection->selectAllModelItems(); };
  tools.editSelectionProperties = [selection] { selection->editSelectionProperties(); };
  tools.selectModelItems = [selection](const QString& model) {
    selection->selectModelItems(model);
  };
  tools.convertSelection = [selection](const QString& model) {
    selection->convertSelection(model);
  };
}

void addCreationTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  auto* const creation = new VDXSliceEditWidgetMediatorCreationDelegate(mediator);
  tools.creation = creation;
  tools.startCreation = [creation](const QString& model) { creation->activate(model); };
  tools.cancelCreation = [creation] { creation->cancel(); };
}

// The tools still to come: until they are built here, their commands do
// nothing.
void addSnakeTool(VDXSliceEditWidgetMediator&, VDXSliceEditTools&) {}
void addFourierTool(VDXSliceEditWidgetMediator&, VDXSliceEditTools&) {}
void addReoriginTool(VDXSliceEditWidgetMediator&, VDXSliceEditTools&) {}
void addResamplingTool(VDXSliceEditWidgetMediator&, VDXSliceEditTools&) {}
void addSplitTool(VDXSliceEditWidgetMediator&, VDXSliceEditTools&) {}
void addDouglasPeuckerTool(VDXSliceEditWidgetMediator&, VDXSliceEditTools&) {}
void addThresholdingTool(VDXSliceEditWidgetMediator&, VDXSliceEditTools&) {}

void addEditionTool(VDXSliceEditWidgetMediator& mediator, VDXSliceEditTools& tools) {
  auto* const edition = new VDXSliceEditWidgetMediatorEditionDelegate(mediator);
  tools.edition = edition;
  tools.cancelEdition = [edition] { edition->cancel(); };
}

}  // namespace

VDXSliceEditToolMaker sliceEditToolMaker(VDXSliceEditDialogs dialogs) {
  return [dialogs = std::move(dialogs)](VDXSliceEditWidgetMediator& mediator) {
    // Each tool is a child of the mediator from its construction on.
    VDXSliceEditTools tools;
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
