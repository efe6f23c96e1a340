// VDXModelItemPainterGL: one item of a model drawn by itself, as points or
// as a curve.
#pragma once

#include <memory>

#include "app/render/shapepaintergl.h"

class ModelItem;

// Built from the item's reconstruction in its stack (a VDXStack; another
// kind is a program error, std::bad_cast): the vertices of a point item
// as symbols, a contour as a curve (only its vertices for a model drawn as
// dots). The attributes are the item's own where it defines them, else
// its model's defaults; the symbol size (a point size in image pixels) is
// taken times the stack's default pixel width, so that solid symbols are
// sized in the reconstruction's units. Owns the shape it draws.
class VDXModelItemPainterGL {
 public:
  VDXModelItemPainterGL();
  ~VDXModelItemPainterGL();
  VDXModelItemPainterGL(const VDXModelItemPainterGL&) = delete;
  VDXModelItemPainterGL& operator=(const VDXModelItemPainterGL&) = delete;

  void setItem(const ModelItem& item);
  const ModelItem* getItem() const { return item_; }
  const Shape<float>& getShape() const { return painter_->getShape(); }
  const ShapePainterGL<float>* getPainter() const { return painter_.get(); }

  void glDraw() const;

 private:
  const ModelItem* item_;
  // Declared before the painter, which refers to it, so it goes after it.
  std::unique_ptr<Shape<float>> shape_;
  std::unique_ptr<ShapePainterGL<float>> painter_;
};
