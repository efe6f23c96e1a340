// VDXRenderingPainterGL: the painter of one model of a stack in the
// rendering window, drawing it as one shape or item by item.
#pragma once

#include <memory>
#include <vector>

#include "app/render/paintergl.h"
#include "app/render/shapepainterattributesgl.h"

class Model;
class ModelItem;
class VDXModelItemPainterGL;
class VDXModelPainterGL;

// The display mode follows the model's rendering mode: Dot gives symbols,
// Curve curves, Wireframe a mesh, Surface a surface (any other mode is a
// ValueError "Unexpected model rendering mode"). Item mode (one painter
// per item, in order) holds for point models and for symbols and curves;
// otherwise the model is one shape (model mode). The painters are built
// anew on every change the caller reports for this model's items; item
// attributes change nothing of a model drawn as one shape. A model without
// items draws nothing, is opaque and has an empty box. The model and its
// items are referred to, not owned: the caller drops this painter (or sets
// another model) before they go.
class VDXRenderingPainterGL : public PainterGL<float> {
 public:
  VDXRenderingPainterGL();
  ~VDXRenderingPainterGL() override;

  void setModel(const Model& model);
  const Model* getModel() const { return model_; }
  DisplayModeGL displayMode() const;
  bool itemMode() const;
  bool modelMode() const;

  void addItem(const ModelItem& item);
  void removeItem(const ModelItem& item);
  void processItemVertexChange(const ModelItem& item);
  void processItemAttributeChange(const ModelItem& item);
  void processModelAttributeChange();

  void glDraw() const override;
  // The model painter's answer; true without one.
  bool isOpaque() const override;
  // The shape's box in model mode, else the boxes of the item shapes that
  // have vertices merged (the empty box when none has).
  BoundingBox<float> boundingBox() const override;

  const VDXModelPainterGL* getModelPainter() const { return modelPainter_.get(); }
  const std::vector<std::unique_ptr<VDXModelItemPainterGL>>& getItemPainters() const {
    return itemPainters_;
  }

 private:
  void initModelPainter();
  void initItemPainter(const ModelItem& item);
  void removeItemPainters(const ModelItem& item);
  void clear();
  bool hasItems() const;

  const Model* model_;
  std::unique_ptr<VDXModelPainterGL> modelPainter_;
  std::vector<std::unique_ptr<VDXModelItemPainterGL>> itemPainters_;
};
