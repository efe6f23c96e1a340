// An OpenGL seam for painter tests: every call a painter or the viewer
// canvas makes is recorded, and nothing is drawn, so what is drawn is
// checked without a context or a pixel.
#pragma once

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

#include "app/render/glcalls.h"

// One call: its OpenGL name ("glBegin", "gluSphere", ...) and its
// arguments in order, as doubles (enumerations by value).
struct GLCall {
  std::string name;
  std::vector<double> args;
};

// The vertices between one glBegin and its glEnd, with the normal in force
// at each vertex (zero before any normal of the block).
struct GLPrimitive {
  GLenum mode;
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<float, 3>> normals;

  // The segments a line primitive draws: n - 1 for a strip, n for a loop
  // (none below two vertices), n / 2 for separate lines; 0 otherwise.
  int segments() const {
    const int n = static_cast<int>(vertices.size());
    switch (mode) {
      case GL_LINE_STRIP:
        return n >= 2 ? n - 1 : 0;
      case GL_LINE_LOOP:
        return n >= 2 ? n : 0;
      case GL_LINES:
        return n / 2;
      default:
        return 0;
    }
  }
};

// Installed for its lifetime.
class RecordingGLCalls : public GLCalls {
 public:
  std::vector<GLCall> calls;

  RecordingGLCalls() : scope_(*this) {}

  // The calls of one name, in order.
  std::vector<GLCall> named(const std::string& name) const {
    std::vector<GLCall> result;
    for (const GLCall& call : calls)
      if (call.name == name) result.push_back(call);
    return result;
  }
  int count(const std::string& name) const { return static_cast<int>(named(name).size()); }
  // The names in order, for checks of the sequence.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const GLCall& call : calls) result.push_back(call.name);
    return result;
  }

  std::vector<GLPrimitive> primitives() const {
    std::vector<GLPrimitive> result;
    std::array<float, 3> normal{0, 0, 0};
    bool open = false;
    for (const GLCall& call : calls) {
      if (call.name == "glBegin") {
        result.push_back({static_cast<GLenum>(call.args[0]), {}, {}});
        normal = {0, 0, 0};
        open = true;
      } else if (call.name == "glEnd") {
        open = false;
      } else if (call.name == "glNormal3f") {
        normal = point(call);
      } else if (call.name == "glVertex3f" && open) {
        result.back().vertices.push_back(point(call));
        result.back().normals.push_back(normal);
      }
    }
    return result;
  }

  void clear() { calls.clear(); }

  void begin(GLenum mode) override { record("glBegin", {double(mode)}); }
  void end() override { record("glEnd", {}); }
  void vertex(GLfloat x, GLfloat y, GLfloat z) override { record("glVertex3f", {x, y, z}); }
  void normal(GLfloat x, GLfloat y, GLfloat z) override { record("glNormal3f", {x, y, z}); }
  void color(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) override {
    record("glColor4ub", {double(red), double(green), double(blue), double(alpha)});
  }
  void enable(GLenum capability) override { record("glEnable", {double(capability)}); }
  void disable(GLenum capability) override { record("glDisable", {double(capability)}); }
  void cullFace(GLenum face) override { record("glCullFace", {double(face)}); }
  void pointSize(GLfloat size) override { record("glPointSize", {size}); }
  void lineWidth(GLfloat width) override { record("glLineWidth", {width}); }
  void shadeModel(GLenum model) override { record("glShadeModel", {double(model)}); }
  void depthMask(GLboolean write) override { record("glDepthMask", {double(write)}); }
  void blendFunction(GLenum sc, GLenum dc, GLenum sa, GLenum da) override {
    record("glBlendFuncSeparate", {double(sc), double(dc), double(sa), double(da)});
  }
  void material(GLenum face, GLenum name, const GLfloat (&v)[4]) override {
    record("glMaterialfv", {double(face), double(name), v[0], v[1], v[2], v[3]});
  }
  void material(GLenum face, GLenum name, GLfloat value) override {
    record("glMaterialf", {double(face), double(name), value});
  }
  void light(GLenum light, GLenum name, const GLfloat (&v)[4]) override {
    record("glLightfv", {double(light), double(name), v[0], v[1], v[2], v[3]});
  }
  void lightModel(GLenum name, GLint value) override {
    record("glLightModeli", {double(name), double(value)});
  }
  void matrixMode(GLenum mode) override { record("glMatrixMode", {double(mode)}); }
  void loadIdentity() override { record("glLoadIdentity", {}); }
  void pushMatrix() override { record("glPushMatrix", {}); }
  void popMatrix() override { record("glPopMatrix", {}); }
  void translate(GLfloat x, GLfloat y, GLfloat z) override { record("glTranslatef", {x, y, z}); }
  void rotate(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) override {
    record("glRotatef", {degrees, x, y, z});
  }
  void ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) override {
    record("glOrtho", {l, r, b, t, n, f});
  }
  void frustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) override {
    record("glFrustum", {l, r, b, t, n, f});
  }
  void viewport(GLint x, GLint y, GLsizei width, GLsizei height) override {
    record("glViewport", {double(x), double(y), double(width), double(height)});
  }
  void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override {
    record("glClearColor", {red, green, blue, alpha});
  }
  void clear(GLbitfield buffers) override { record("glClear", {double(buffers)}); }
  void sphere(GLfloat radius, GLint slices, GLint stacks) override {
    record("gluSphere", {radius, double(slices), double(stacks)});
  }

 private:
  static std::array<float, 3> point(const GLCall& call) {
    return {static_cast<float>(call.args[0]), static_cast<float>(call.args[1]),
            static_cast<float>(call.args[2])};
  }
  void record(const char* name, std::vector<double> args) {
    calls.push_back({name, std::move(args)});
  }

  GLCallsScope scope_;
};
