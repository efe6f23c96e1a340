// Point lists as points or solid symbols.
#include "app/render/verticespaintergl.h"

#include "foundation/elementtypes.h"

template <class T>
VerticesPainterGL<T>::VerticesPainterGL() {
  this->setDisplayModeAttribute(DisplayModeGL::Symbol);
}

template <class T>
VerticesPainterGL<T>::~VerticesPainterGL() = default;

template <class T>
void VerticesPainterGL<T>::glDrawShape() const {
  const auto& vertices = dynamic_cast<const Vertices<T>&>(this->getShape());
  const ShapePainterAttributesGL& attributes = this->getAttributes();
  // Solids are drawn only when the symbol attribute is in use and names neither None nor Dot.
  // Every other case draws points.
  const bool solid = attributes.useVertexSymbol() &&
                     attributes.getVertexSymbol() != VertexSymbolGL::None &&
                     attributes.getVertexSymbol() != VertexSymbolGL::Dot;
  if (solid)
    glDrawSymbols(vertices);
  else
    glDrawPoints(vertices);
}

template <class T>
void VerticesPainterGL<T>::glDrawPoints(const Vertices<T>& vertices) const {
  GLCalls& gl = GLCalls::current();
  // All vertices go into a single points block, in list order.
  gl.begin(GL_POINTS);
  for (int i = 0; i < vertices.getSize(); ++i) this->glVertex(gl, vertices[i]);
  gl.end();
}

template <class T>
void VerticesPainterGL<T>::glDrawSymbols(const Vertices<T>& vertices) const {
  GLCalls& gl = GLCalls::current();
  // Back-face culling is turned on once for all the symbols and turned off afterwards.
  gl.enable(GL_CULL_FACE);
  gl.cullFace(GL_BACK);
  for (int i = 0; i < vertices.getSize(); ++i) {
    const Vector<T>& p = vertices[i];
    // Each vertex's translation is pushed and popped, so translations do not add up from one
    // vertex to the next.
    gl.pushMatrix();
    gl.translate(static_cast<GLfloat>(p[0]), static_cast<GLfloat>(p[1]),
                 p.getSize() > 2 ? static_cast<GLfloat>(p[2]) : 0.0f);
    this->glDrawSymbol();
    gl.popMatrix();
  }
  gl.disable(GL_CULL_FACE);
}

#define VELDRA_INSTANTIATE(T) template class VerticesPainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
