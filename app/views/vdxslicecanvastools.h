// VDXSliceCanvasTools: the makers through which the software-painted
// editor builds its tools (which live above the views) and opens the
// model dialogs (which live above the tools).
#pragma once

#include <functional>
#include <memory>

#include "app/views/vdxslicecanvasselectiontool.h"

class Model;
class ModelItem;
class QWidget;
class VDXSliceCanvasDelegate;
class VDXSliceEditCanvas;
class VDXStack;

// Each maker builds a tool on the canvas, filtering it from then on; the
// canvas owns what it is given. An empty maker leaves its command without
// effect.
struct VDXSliceCanvasTools {
  std::function<std::unique_ptr<VDXSliceCanvasSelectionTool>(VDXSliceEditCanvas&)> selection;
  // The drawing and thresholding tools for a model of the shown section's
  // stack.
  std::function<std::unique_ptr<VDXSliceCanvasDelegate>(VDXSliceEditCanvas&, Model&)> drawing;
  std::function<std::unique_ptr<VDXSliceCanvasDelegate>(VDXSliceEditCanvas&, Model&)> thresholding;
  std::function<std::unique_ptr<VDXSliceCanvasDelegate>(VDXSliceEditCanvas&, ModelItem&)> edition;
  std::function<std::unique_ptr<VDXSliceCanvasDelegate>(VDXSliceEditCanvas&, ModelItem&)> snake;
  // The model dialog on the stack, run modally.
  std::function<void(VDXStack& stack)> modelDialog;
  // The properties of one item, run modally over the parent.
  std::function<void(ModelItem& item, QWidget* parent)> itemDialog;
};
