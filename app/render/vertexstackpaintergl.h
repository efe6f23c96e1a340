// VertexStackPainterGL<T>: draws every level of a vertex stack as points or
// symbols.
#pragma once

#include "app/render/shapepaintergl.h"
#include "geometry/vertexstack.h"

// Each level is drawn by one temporary vertices painter holding an exact
// copy of this painter's attributes, with its full frame (the attribute
// state applied again around every level), whatever the display mode. A
// stack of no level draws nothing between this painter's own pre-draw and
// post-draw. The constructor sets the display mode to Symbol.
template <class T>
class VertexStackPainterGL : public ShapePainterGL<T> {
 public:
  VertexStackPainterGL();
  ~VertexStackPainterGL() override;

  using ShapePainterGL<T>::setShape;
  void setShape(const VertexStack<T>& shape) {
    static_cast<ShapePainterGL<T>&>(*this).setShape(shape);
  }

  void glDrawShape() const override;
};
