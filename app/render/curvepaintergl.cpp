// Curves as polylines.
#include "app/render/curvepaintergl.h"

#include "foundation/elementtypes.h"

template <class T>
CurvePainterGL<T>::CurvePainterGL() {
  // Sets the default mode to Curve, so glDrawShape draws the polyline without the vertices.
  this->setDisplayModeAttribute(DisplayModeGL::Curve);
}

template <class T>
CurvePainterGL<T>::~CurvePainterGL() = default;

template <class T>
void CurvePainterGL<T>::glDrawShape() const {
  const DisplayModeGL mode = this->getAttributes().getDisplayMode();
  // The reference dynamic_cast throws std::bad_cast if the shape set is not a Curve<T>; every mode
  // except Symbol draws the polyline, None included.
  if (mode != DisplayModeGL::Symbol) glDrawCurve(dynamic_cast<const Curve<T>&>(this->getShape()));
  // The vertices are drawn after the polyline, so in SymbolCurve mode they are drawn over the
  // lines.
  if (mode == DisplayModeGL::Symbol || mode == DisplayModeGL::SymbolCurve)
    VerticesPainterGL<T>::glDrawShape();
}

template <class T>
void CurvePainterGL<T>::glDrawCurve(const Curve<T>& curve) const {
  GLCalls& gl = GLCalls::current();
  // An open curve of n vertices gives n - 1 segments, and a closed one gives n segments; a single
  // vertex gives no segment in either case.
  gl.begin(curve.isOpen() ? GL_LINE_STRIP : GL_LINE_LOOP);
  for (int i = 0; i < curve.getSize(); ++i) this->glVertex(gl, curve[i]);
  gl.end();
}

#define VELDRA_INSTANTIATE(T) template class CurvePainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
