// VDXSliceEditTools: the editing tools of one slice editor, as the editor
// drives them, and the maker through which the tools (which live above
// the views) plug into the editor.
#pragma once

#include <functional>

class Model;
class ProgressSubject;
class VDXSliceEditWidgetMediator;
class VDXSliceEditWidgetMediatorDelegate;

// The ten tools are children of the editor's mediator, each filtering its
// canvas from its construction on; a null one is a tool not built, and the
// commands that would reach it do nothing. The editor activates the
// selection tool while a section is shown, starts the edition, Fourier,
// re-origin, resampling, split, Douglas-Peucker and snake tools from its
// commands by activate(), ends every active tool before it goes (the
// creation tool through cancelCreation, which also drops the unstored
// drawing) and relays the snake's progress to its own monitors.
//
// The functions are the tools' commands that the editor's actions and
// menus call; an empty one leaves its command without effect. The
// selection commands run only while a section is shown; those given a
// model get one of the shown section's stack.
struct VDXSliceEditTools {
  VDXSliceEditWidgetMediatorDelegate* creation = nullptr;
  VDXSliceEditWidgetMediatorDelegate* edition = nullptr;
  VDXSliceEditWidgetMediatorDelegate* selection = nullptr;
  VDXSliceEditWidgetMediatorDelegate* fourier = nullptr;
  VDXSliceEditWidgetMediatorDelegate* reorigin = nullptr;
  VDXSliceEditWidgetMediatorDelegate* resampling = nullptr;
  VDXSliceEditWidgetMediatorDelegate* split = nullptr;
  VDXSliceEditWidgetMediatorDelegate* douglasPeucker = nullptr;
  VDXSliceEditWidgetMediatorDelegate* snake = nullptr;
  VDXSliceEditWidgetMediatorDelegate* thresholding = nullptr;
  ProgressSubject* snakeProgress = nullptr;

  // The selection tool's commands.
  std::function<void()> cancelSelection;
  std::function<void()> removeSelection;
  std::function<void()> decimateSelection;
  std::function<void()> selectAllModelItems;
  std::function<void()> editSelectionProperties;
  std::function<void(Model& model)> selectModelItems;
  std::function<void(Model& model)> convertSelection;
  // Drawing an item of the model by hand, or finding one by thresholding.
  std::function<void(Model& model)> startCreation;
  std::function<void(Model& model)> startThresholding;
  // Stopping a running drawing, vertex edition or snake run (nothing when
  // the tool is not running).
  std::function<void()> cancelCreation;
  std::function<void()> cancelEdition;
  std::function<void()> cancelSnake;
};

// Builds the tools on the mediator, in this order: selection, creation,
// snake, Fourier, re-origin, resampling, split, Douglas-Peucker,
// thresholding, edition. The last one built sees the canvas's events
// first, after the view's pan and pixel-information tools and before the
// editor's own context menu.
using VDXSliceEditToolMaker = std::function<VDXSliceEditTools(VDXSliceEditWidgetMediator&)>;
