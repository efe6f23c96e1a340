// The replaceable OpenGL calls of the 3-D views.
#include "app/render/glcalls.h"

#include "app/render/openglcalls.h"

GLCalls* GLCalls::installed_ = nullptr;

GLCalls::~GLCalls() = default;

GLCalls& GLCalls::current() {
  // This function-local static is built on the first call and lives until the program exits.
  static OpenGLCalls openGL;
  // An object installed by a GLCallsScope takes precedence over the real OpenGL calls.
  return installed_ != nullptr ? *installed_ : openGL;
}

// Saves the previously installed object so that nested scopes can restore it.
GLCallsScope::GLCallsScope(GLCalls& calls) : previous_(GLCalls::installed_) {
  GLCalls::installed_ = &calls;
}

// Restores the object installed before this scope, or null, which selects OpenGL again.
GLCallsScope::~GLCallsScope() { GLCalls::installed_ = previous_; }
