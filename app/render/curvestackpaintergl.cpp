// Curve stacks level by level.
#include "app/render/curvestackpaintergl.h"

#include "app/render/curvepaintergl.h"
#include "foundation/elementtypes.h"

template <class T>
CurveStackPainterGL<T>::CurveStackPainterGL() {
  this->setDisplayModeAttribute(DisplayModeGL::Curve);
}

template <class T>
CurveStackPainterGL<T>::~CurveStackPainterGL() = default;

template <class T>
void CurveStackPainterGL<T>::glDrawShape() const {
  // The reference dynamic_cast throws std::bad_cast if the shape set is not a CurveStack<T>.
  const auto& stack = dynamic_cast<const CurveStack<T>&>(this->getShape());
  // One painter is reused for every level, so the attributes are copied only once per draw.
  CurvePainterGL<T> levelPainter;
  levelPainter.setAttributes(this->getAttributes());
  // Levels are drawn in order from level 0 to getHeight() - 1; an empty stack draws nothing.
  for (int i = 0; i < stack.getHeight(); ++i) {
    levelPainter.setShape(stack.level(i));
    levelPainter.glDraw();
  }
}

#define VELDRA_INSTANTIATE(T) template class CurveStackPainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
