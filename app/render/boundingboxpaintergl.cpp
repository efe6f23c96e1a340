// The outline of a box.
#include "app/render/boundingboxpaintergl.h"

#include <utility>

#include "app/render/glcalls.h"
#include "foundation/elementtypes.h"

// Starts with a zero box whose corners have three coordinates, in white, with width 1, active.
template <class T>
BoundingBoxPainterGL<T>::BoundingBoxPainterGL()
    : box_(Vector<T>{0, 0, 0}, Vector<T>{0, 0, 0}),
      color_{255, 255, 255},
      lineWidth_(1.0f),
      active_(true) {}

template <class T>
BoundingBoxPainterGL<T>::~BoundingBoxPainterGL() = default;

template <class T>
void BoundingBoxPainterGL<T>::glDraw() const {
  // Returns early when inactive, when the box is invalid, when a corner has fewer than three
  // coordinates (the indexes below reach 2), or when the diagonal is zero.
  if (!active_ || !box_.isValid() || box_.getVertex1().getSize() < 3 || box_.diagonal() == 0)
    return;
  const Vector<T>& a = box_.getVertex1();
  const Vector<T>& b = box_.getVertex2();
  const GLfloat x1 = static_cast<GLfloat>(a[0]), y1 = static_cast<GLfloat>(a[1]),
                z1 = static_cast<GLfloat>(a[2]);
  const GLfloat x2 = static_cast<GLfloat>(b[0]), y2 = static_cast<GLfloat>(b[1]),
                z2 = static_cast<GLfloat>(b[2]);
  GLCalls& gl = GLCalls::current();
  // The line width is left set after drawing. Lighting is off so the colour is drawn as given, and
  // it is turned back on at the end.
  gl.lineWidth(lineWidth_);
  gl.disable(GL_LIGHTING);
  gl.color(static_cast<GLubyte>(color_[0]), static_cast<GLubyte>(color_[1]),
           static_cast<GLubyte>(color_[2]), 255);
  // One rectangle outline at each corner's z, running through the four x/y combinations.
  for (const GLfloat z : {z1, z2}) {
    gl.begin(GL_LINE_LOOP);
    gl.vertex(x1, y1, z);
    gl.vertex(x2, y1, z);
    gl.vertex(x2, y2, z);
    gl.vertex(x1, y2, z);
    gl.end();
  }
  // The four edges joining the two rectangles, one at each x/y corner, from z1 to z2.
  gl.begin(GL_LINES);
  for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y1}, std::pair{x2, y2},
                             std::pair{x1, y2}}) {
    gl.vertex(x, y, z1);
    gl.vertex(x, y, z2);
  }
  gl.end();
  gl.enable(GL_LIGHTING);
}

// Instantiates the painter for each type listed by `VELDRA_FLOATING_TYPES`.
#define VELDRA_INSTANTIATE(T) template class BoundingBoxPainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
