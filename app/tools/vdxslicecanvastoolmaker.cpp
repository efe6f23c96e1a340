// The makers of the software-painted editor's tools.
#include "app/tools/vdxslicecanvastoolmaker.h"

#include "app/tools/vdxmodelbyname.h"
#include "app/tools/vdxslicecanvasitemdrawingdelegate.h"
#include "app/tools/vdxslicecanvasitemeditiondelegate.h"
#include "app/tools/vdxslicecanvasselectiondelegate.h"
#include "app/tools/vdxslicecanvassnakedelegate.h"
#include "app/tools/vdxslicecanvasthresholdingdelegate.h"
#include "app/views/vdxsliceeditcanvas.h"
#include "stack/stackslice.h"

namespace {

// The shown stack's model of that name, or null.
Model* canvasModelNamed(VDXSliceEditCanvas& canvas, const QString& name) {
  StackSlice* const slice = canvas.getSlice();
  if (slice == nullptr || slice->getStack() == nullptr) return nullptr;
  return findModelByName(*slice->getStack(), name);
}

}  // namespace

VDXSliceCanvasTools sliceCanvasTools(std::function<void(VDXStack&)> modelDialog,
                                     std::function<void(ModelItem&, QWidget*)> itemDialog) {
  VDXSliceCanvasTools tools;
  tools.selection = [](VDXSliceEditCanvas& canvas) {
    return std::make_unique<VDXSliceCanvasSelectionDelegate>(canvas);
  };
  tools.drawing = [](VDXSliceEditCanvas& canvas,
                     const QString& name) -> std::unique_ptr<VDXSliceCanvasDelegate> {
    Model* const model = canvasModelNamed(canvas, name);
    if (model == nullptr) return nullptr;
    return std::make_unique<VDXSliceCanvasItemDrawingDelegate>(canvas, *model);
  };
  tools.thresholding = [](VDXSliceEditCanvas& canvas,
                          const QString& name) -> std::unique_ptr<VDXSliceCanvasDelegate> {
    Model* const model = canvasModelNamed(canvas, name);
    if (model == nullptr) return nullptr;
    return std::make_unique<VDXSliceCanvasThresholdingDelegate>(canvas, *model);
  };
  tools.edition = [](VDXSliceEditCanvas& canvas, ModelItem& item) {
    return std::make_unique<VDXSliceCanvasItemEditionDelegate>(canvas, item);
  };
  tools.snake = [](VDXSliceEditCanvas& canvas, ModelItem& item) {
    return std::make_unique<VDXSliceCanvasSnakeDelegate>(canvas, item);
  };
  tools.modelDialog = std::move(modelDialog);
  tools.itemDialog = std::move(itemDialog);
  return tools;
}
