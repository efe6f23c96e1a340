// VerticesPainterGL<T>: draws the vertices of a point list as OpenGL points
// or as solid vertex symbols.
#pragma once

#include "app/render/shapepaintergl.h"
#include "geometry/vertices.h"

// With the vertex symbol unset, None or Dot: one block of points in the
// list's order, of the symbol size in pixels (the current point size when
// the size is unset). Otherwise one solid per vertex, translated to it,
// with back faces culled while the solids are drawn. The display mode is
// not consulted; the constructor sets it to Symbol. Vertices are read as
// (x, y, z).
template <class T>
class VerticesPainterGL : public ShapePainterGL<T> {
 public:
  VerticesPainterGL();
  ~VerticesPainterGL() override;

  using ShapePainterGL<T>::setShape;
  void setShape(const Vertices<T>& shape) {
    static_cast<ShapePainterGL<T>&>(*this).setShape(shape);
  }

  void glDrawShape() const override;
  void glDrawPoints(const Vertices<T>& vertices) const;
  void glDrawSymbols(const Vertices<T>& vertices) const;
};
