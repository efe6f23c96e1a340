// The background of a 3-D view.
#include "app/render/backgroundgl.h"

#include "app/render/glcalls.h"

// The default colour is 85, 170, 255 with alpha 255, and the gradient starts on.
BackgroundGL::BackgroundGL() : color_{85, 170, 255, 255}, gradientEnabled_(true) {}

// `paste` at index 0 overwrites only as many components as are given.
void BackgroundGL::setColor(const Vector<int>& color) { color_.paste(0, color); }

void BackgroundGL::glDraw() const {
  GLCalls& gl = GLCalls::current();
  if (!gradientEnabled_) {
    // Components are scaled from 0–255 to 0–1 for the clear colour.
    gl.clearColor(color_[0] / 255.0f, color_[1] / 255.0f, color_[2] / 255.0f, color_[3] / 255.0f);
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // The cast keeps the low 8 bits of each component.
  const auto byte = [](int component) { return static_cast<GLubyte>(component); };
  gl.matrixMode(GL_PROJECTION);
  gl.pushMatrix();
  gl.loadIdentity();
  // The -1 to 1 orthographic projection with an identity model-view makes the quad cover the
  // viewport. Depth writes are off so the quad hides no geometry drawn after it.
  gl.ortho(-1, 1, -1, 1, -1, 1);
  gl.clear(GL_DEPTH_BUFFER_BIT);
  gl.disable(GL_LIGHTING);
  gl.depthMask(GL_FALSE);
  gl.matrixMode(GL_MODELVIEW);
  gl.loadIdentity();
  gl.begin(GL_QUADS);
  // The bottom edge (y = -1) gets a third of each component, truncated: 85, 170, 255 gives 28, 56,
  // 85.
  gl.color(byte(color_[0] / 3), byte(color_[1] / 3), byte(color_[2] / 3), 255);
  gl.vertex(-1, -1, 0);
  gl.vertex(1, -1, 0);
  gl.color(byte(color_[0]), byte(color_[1]), byte(color_[2]), 255);
  gl.vertex(1, 1, 0);
  gl.vertex(-1, 1, 0);
  gl.end();
  // Depth writes and lighting are turned back on whatever their earlier state. The model-view
  // matrix stays at identity.
  gl.depthMask(GL_TRUE);
  gl.enable(GL_LIGHTING);
  gl.matrixMode(GL_PROJECTION);
  // Only the projection pushed above is popped; the matrix mode is left on `GL_PROJECTION`.
  gl.popMatrix();
}
