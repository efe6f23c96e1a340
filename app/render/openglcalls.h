// OpenGLCalls: the program's GLCalls, which hand every call to the OpenGL
// of the current context.
#pragma once

#include <map>
#include <set>
#include <tuple>

#include "app/render/glcalls.h"

class QOpenGLContext;

// Each member makes its OpenGL call. A sphere is compiled once per context
// and size into a display list of exactly what gluSphere draws, and that
// list is called from then on: the same vertices and normals, without a
// quadric and its trigonometry per symbol. A context's lists go with it
// (they are deleted when it is about to be destroyed while current, and
// forgotten in any case). GUI thread only.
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

 private:
  using SphereKey = std::tuple<QOpenGLContext*, GLfloat, GLint, GLint>;

  // Deletes (when it is current) and forgets the context's lists.
  void dropLists(QOpenGLContext* context);

  std::map<SphereKey, GLuint> sphereLists_;
  // The contexts whose end is watched.
  std::set<QOpenGLContext*> watched_;
};
