// CurveStackPainterGL<T>: draws every level of a curve stack as a curve.
#pragma once

#include "app/render/vertexstackpaintergl.h"
#include "geometry/curvestack.h"

// Each level is drawn by one temporary curve painter holding an exact copy
// of this painter's attributes, under the curve painter's display-mode rule
// (Symbol vertices only, SymbolCurve polyline and vertices, other modes the
// polyline): an open stack gives open polylines, a closed one loops. The
// constructor sets the display mode to Curve.
template <class T>
class CurveStackPainterGL : public VertexStackPainterGL<T> {
 public:
  CurveStackPainterGL();
  ~CurveStackPainterGL() override;

  using VertexStackPainterGL<T>::setShape;
  void setShape(const CurveStack<T>& shape) {
    static_cast<ShapePainterGL<T>&>(*this).setShape(shape);
  }

  void glDrawShape() const override;
};
