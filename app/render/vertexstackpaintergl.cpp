// Vertex stacks level by level.
#include "app/render/vertexstackpaintergl.h"

#include "app/render/verticespaintergl.h"
#include "foundation/elementtypes.h"

template <class T>
VertexStackPainterGL<T>::VertexStackPainterGL() {
  // Vertex stacks start in Symbol display mode, as plain vertex lists do.
  this->setDisplayModeAttribute(DisplayModeGL::Symbol);
}

template <class T>
VertexStackPainterGL<T>::~VertexStackPainterGL() = default;

template <class T>
void VertexStackPainterGL<T>::glDrawShape() const {
  // A shape that is not a VertexStack<T> makes this reference cast throw std::bad_cast.
  const auto& stack = dynamic_cast<const VertexStack<T>&>(this->getShape());
  // One level painter is reused: the attributes are copied once, and the shape is swapped for each
  // level from 0 to height - 1.
  VerticesPainterGL<T> levelPainter;
  levelPainter.setAttributes(this->getAttributes());
  for (int i = 0; i < stack.getHeight(); ++i) {
    levelPainter.setShape(stack[i]);
    levelPainter.glDraw();
  }
}

#define VELDRA_INSTANTIATE(T) template class VertexStackPainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
