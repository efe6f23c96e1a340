// The makers of the software-painted editor's tools.
#include "app/tools/vdxslicecanvastoolmaker.h"

#include "app/tools/vdxslicecanvasitemdrawingdelegate.h"
#include "app/tools/vdxslicecanvasitemeditiondelegate.h"
#include "app/tools/vdxslicecanvasselectiondelegate.h"
#include "app/tools/vdxslicecanvassnakedelegate.h"
#include "app/tools/vdxslicecanvasthresholdingdelegate.h"
#include "app/views/vdxsliceeditcanvas.h"

// Each tool field holds a capture-less lambda that builds a new delegate, owned by the returned
// unique_ptr, on every call. The selection maker needs only the canvas. The drawing and
// thresholding makers also take a model, and the edition and snake makers take an item. The two
// dialog functions are moved in as given, so an empty std::function stays empty.
VDXSliceCanvasTools sliceCanvasTools(std::function<void(VDXStack&)> modelDialog,
                                     std::function<void(ModelItem&, QWidget*)> itemDialog) {
  VDXSliceCanvasTools tools;
  tools.selection = [](VDXSliceEditCanvas& canvas) {
    return std::make_unique<VDXSliceCanvasSelectionDelegate>(canvas);
  };
  tools.drawing = [](VDXSliceEditCanvas& canvas, Model& model) {
    return std::make_unique<VDXSliceCanvasItemDrawingDelegate>(canvas, model);
  };
  tools.thresholding = [](VDXSliceEditCanvas& canvas, Model& model) {
    return std::make_unique<VDXSliceCanvasThresholdingDelegate>(canvas, model);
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
