// CurvePainterGL<T>: draws a curve as a polyline, with or without its
// vertices.
#pragma once

#include "app/render/verticespaintergl.h"
#include "geometry/curve.h"

// By display mode: Symbol draws only the vertices (as the vertices painter
// does); SymbolCurve the polyline, then the vertices; any other mode only
// the polyline. The polyline is one line strip through the vertices in
// order for an open curve (n - 1 segments), one line loop for a closed one
// (n segments, the last joining the first). The constructor sets the mode
// to Curve; the mode must stay set.
template <class T>
class CurvePainterGL : public VerticesPainterGL<T> {
 public:
  CurvePainterGL();
  ~CurvePainterGL() override;

  using VerticesPainterGL<T>::setShape;
  void setShape(const Curve<T>& shape) {
    static_cast<ShapePainterGL<T>&>(*this).setShape(shape);
  }

  void glDrawShape() const override;
  void glDrawCurve(const Curve<T>& curve) const;
};
