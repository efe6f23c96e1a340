// The fixed-function OpenGL calls of the program.
#include "app/render/openglcalls.h"

#include <GL/glu.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <memory>

OpenGLCalls::OpenGLCalls() = default;

OpenGLCalls::~OpenGLCalls() = default;

// Calls made between glBegin and glEnd are limited, by OpenGL's rules, to vertex, normal and
// colour calls such as these.
void OpenGLCalls::begin(GLenum mode) { glBegin(mode); }
void OpenGLCalls::end() { glEnd(); }
void OpenGLCalls::vertex(GLfloat x, GLfloat y, GLfloat z) { glVertex3f(x, y, z); }
void OpenGLCalls::normal(GLfloat x, GLfloat y, GLfloat z) { glNormal3f(x, y, z); }
// Colour components are unsigned bytes, so 255 means full intensity and full opacity.
void OpenGLCalls::color(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
  glColor4ub(red, green, blue, alpha);
}

void OpenGLCalls::enable(GLenum capability) { glEnable(capability); }
void OpenGLCalls::disable(GLenum capability) { glDisable(capability); }
void OpenGLCalls::cullFace(GLenum face) { glCullFace(face); }
void OpenGLCalls::pointSize(GLfloat size) { glPointSize(size); }
void OpenGLCalls::lineWidth(GLfloat width) { glLineWidth(width); }
void OpenGLCalls::shadeModel(GLenum model) { glShadeModel(model); }
void OpenGLCalls::depthMask(GLboolean write) { glDepthMask(write); }
void OpenGLCalls::blendFunction(GLenum sourceColor, GLenum destinationColor, GLenum sourceAlpha,
                                GLenum destinationAlpha) {
  // glBlendFuncSeparate is reached through Qt's per-context function table rather than gl.h,
  // because it belongs to OpenGL 1.4. This needs a current QOpenGLContext, and the pointer that
  // currentContext() returns is used without a check.
  QOpenGLContext::currentContext()->functions()->glBlendFuncSeparate(
      sourceColor, destinationColor, sourceAlpha, destinationAlpha);
}

// The reference to a four-element array fixes the count at compile time, which suits parameters
// such as diffuse or specular colours.
void OpenGLCalls::material(GLenum face, GLenum name, const GLfloat (&values)[4]) {
  glMaterialfv(face, name, values);
}
// This scalar form suits single-valued parameters such as GL_SHININESS.
void OpenGLCalls::material(GLenum face, GLenum name, GLfloat value) {
  glMaterialf(face, name, value);
}
void OpenGLCalls::light(GLenum light, GLenum name, const GLfloat (&values)[4]) {
  glLightfv(light, name, values);
}
void OpenGLCalls::lightModel(GLenum name, GLint value) { glLightModeli(name, value); }

// The matrix calls that follow act on the stack chosen here, for example GL_PROJECTION or
// GL_MODELVIEW.
void OpenGLCalls::matrixMode(GLenum mode) { glMatrixMode(mode); }
void OpenGLCalls::loadIdentity() { glLoadIdentity(); }
void OpenGLCalls::pushMatrix() { glPushMatrix(); }
void OpenGLCalls::popMatrix() { glPopMatrix(); }
void OpenGLCalls::translate(GLfloat x, GLfloat y, GLfloat z) { glTranslatef(x, y, z); }
void OpenGLCalls::rotate(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) {
  glRotatef(degrees, x, y, z);
}
// glOrtho and glFrustum multiply the current matrix, so the caller loads the identity first when
// it wants a fresh projection.
void OpenGLCalls::ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                        GLdouble near, GLdouble far) {
  glOrtho(left, right, bottom, top, near, far);
}
void OpenGLCalls::frustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                          GLdouble near, GLdouble far) {
  glFrustum(left, right, bottom, top, near, far);
}

// Viewport sizes are in pixels of the current drawable.
void OpenGLCalls::viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  glViewport(x, y, width, height);
}
void OpenGLCalls::clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glClearColor(red, green, blue, alpha);
}
void OpenGLCalls::clear(GLbitfield buffers) { glClear(buffers); }

void OpenGLCalls::sphere(GLfloat radius, GLint slices, GLint stacks) {
  // A new quadric is created for each sphere, and the unique_ptr with gluDeleteQuadric as its
  // deleter frees it when the function returns.
  const std::unique_ptr<GLUquadric, void (*)(GLUquadric*)> quadric(gluNewQuadric(),
                                                                   gluDeleteQuadric);
  // The draw style and normal mode must be set before gluSphere reads them: filled faces with
  // per-vertex normals, so lighting shades the sphere smoothly.
  gluQuadricDrawStyle(quadric.get(), GLU_FILL);
  gluQuadricNormals(quadric.get(), GLU_SMOOTH);
  gluSphere(quadric.get(), radius, slices, stacks);
}
