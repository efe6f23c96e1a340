// GLCalls: the fixed-function OpenGL calls of the 3-D views, behind one
// replaceable object.
#pragma once

#include <GL/gl.h>

// Every OpenGL call that the painters and the viewer canvas make goes
// through GLCalls::current(): the program's object passes each call to the
// OpenGL of the current context; a test installs one of its own with
// GLCallsScope and records what a painter draws without any context or
// pixel. Each member is one OpenGL 1.x call of the same name (vertices,
// normals and matrices in single precision, as the painters hand them
// over), except sphere(), which draws what a smooth, filled GLU sphere
// draws. GUI thread only, with the caller's context current.
class GLCalls {
 public:
  GLCalls() = default;
  GLCalls(const GLCalls&) = delete;
  GLCalls& operator=(const GLCalls&) = delete;
  virtual ~GLCalls();

  // The object in use.
  static GLCalls& current();

  virtual void begin(GLenum mode) = 0;
  virtual void end() = 0;
  virtual void vertex(GLfloat x, GLfloat y, GLfloat z) = 0;
  virtual void normal(GLfloat x, GLfloat y, GLfloat z) = 0;
  virtual void color(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) = 0;

  virtual void enable(GLenum capability) = 0;
  virtual void disable(GLenum capability) = 0;
  virtual void cullFace(GLenum face) = 0;
  virtual void pointSize(GLfloat size) = 0;
  virtual void lineWidth(GLfloat width) = 0;
  virtual void shadeModel(GLenum model) = 0;
  virtual void depthMask(GLboolean write) = 0;
  // glBlendFuncSeparate (OpenGL 1.4).
  virtual void blendFunction(GLenum sourceColor, GLenum destinationColor, GLenum sourceAlpha,
                             GLenum destinationAlpha) = 0;

  // glMaterialfv with four values, and glMaterialf.
  virtual void material(GLenum face, GLenum name, const GLfloat (&values)[4]) = 0;
  virtual void material(GLenum face, GLenum name, GLfloat value) = 0;
  // glLightfv with four values, and glLightModeli.
  virtual void light(GLenum light, GLenum name, const GLfloat (&values)[4]) = 0;
  virtual void lightModel(GLenum name, GLint value) = 0;

  virtual void matrixMode(GLenum mode) = 0;
  virtual void loadIdentity() = 0;
  virtual void pushMatrix() = 0;
  virtual void popMatrix() = 0;
  virtual void translate(GLfloat x, GLfloat y, GLfloat z) = 0;
  virtual void rotate(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) = 0;
  virtual void ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near,
                     GLdouble far) = 0;
  virtual void frustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                       GLdouble near, GLdouble far) = 0;

  virtual void viewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  virtual void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
  virtual void clear(GLbitfield buffers) = 0;

  // gluSphere of the radius, slices and stacks, centred at the origin,
  // filled, with smooth normals.
  virtual void sphere(GLfloat radius, GLint slices, GLint stacks) = 0;

 private:
  friend class GLCallsScope;
  static GLCalls* installed_;
};

// Makes an object the current one for the length of a scope and puts the
// previous one back at its end. Scopes nest.
class GLCallsScope {
 public:
  explicit GLCallsScope(GLCalls& calls);
  GLCallsScope(const GLCallsScope&) = delete;
  GLCallsScope& operator=(const GLCallsScope&) = delete;
  ~GLCallsScope();

 private:
  GLCalls* previous_;
};
