// OpenGLCalls: the program's GLCalls, which hand every call to the OpenGL
// of the current context.
#pragma once

#include "app/render/glcalls.h"

// Each member makes its OpenGL call; a sphere is drawn by a GLU quadric of
// its own. (Display lists of the sphere, called per symbol, were measured
// slower than this on Mesa's software renderer.) GUI thread only.
class OpenGLCalls : public GLCalls {
 public:
  OpenGLCalls();
  ~OpenGLCalls() override;

  void begin(GLenum mode) override;
  void end() override;
  void vertex(GLfloat x, GLfloat y, GLfloat z) override;
  void normal(GLfloat x, GLfloat y, GLfloat z) override;
  void color(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) override;

  void enable(GLenum capability) override;
  void disable(GLenum capability) override;
  void cullFace(GLenum face) override;
  void pointSize(GLfloat size) override;
  void lineWidth(GLfloat width) override;
  void shadeModel(GLenum model) override;
  void depthMask(GLboolean write) override;
  void blendFunction(GLenum sourceColor, GLenum destinationColor, GLenum sourceAlpha,
                     GLenum destinationAlpha) override;

  void material(GLenum face, GLenum name, const GLfloat (&values)[4]) override;
  void material(GLenum face, GLenum name, GLfloat value) override;
  void light(GLenum light, GLenum name, const GLfloat (&values)[4]) override;
  void lightModel(GLenum name, GLint value) override;

  void matrixMode(GLenum mode) override;
  void loadIdentity() override;
  void pushMatrix() override;
  void popMatrix() override;
  void translate(GLfloat x, GLfloat y, GLfloat z) override;
  void rotate(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) override;
  void ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near,
             GLdouble far) override;
  void frustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near,
               GLdouble far) override;

  void viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
  void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
  void clear(GLbitfield buffers) override;

  void sphere(GLfloat radius, GLint slices, GLint stacks) override;
};
