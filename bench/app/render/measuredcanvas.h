// The viewer canvas with one frame reachable for the benchmarks, and the
// floors drawn in its context: raw OpenGL under the state the canvas's
// last frame left (projection, lights, the scene's transform).
#pragma once

#include <GL/gl.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <vector>

#include "app/render/viewercanvasgl.h"
#include "support/benchmarksetup.h"
#include "support/recordingglcalls.h"

class MeasuredCanvas : public ViewerCanvasGL {
 public:
  // Shown at the size; the pose the viewers start with (lights on). A
  // window the X server never shows fails the benchmark's set-up
  // (setUpFixture).
  MeasuredCanvas(int width, int height) {
    resize(width, height);
    show();
    if (!QTest::qWaitForWindowExposed(this)) failSetUp("the 3-D view was never shown");
    Pose lit;
    lit.setAmbientLight(80);
    lit.setDiffuseLight(128);
    lit.setSpecularLight(128);
    setPose(lit);
  }

  using Painters = std::vector<PainterGL<float>*>;

  // The same with the painters listed and framed, and one frame drawn (so
  // that the floors find the scene's state).
  MeasuredCanvas(int width, int height, const Painters& painters) : MeasuredCanvas(width, height) {
    for (PainterGL<float>* const painter : painters) addPainter(*painter);
    updateBoundingBox();
    paintOnce();
  }

  // One frame into the widget's framebuffer, finished; the composition
  // into the window, the same for every canvas, is left out.
  void paintOnce() {
    makeCurrent();
    paintGL();
    glFinish();
    doneCurrent();
  }

  // The floor: the buffers cleared, then `draw`, finished.
  void paintFloor(const std::function<void()>& draw) {
    makeCurrent();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
    doneCurrent();
  }
};

// The primitives a painter draws, recorded once, replayed by plain
// glBegin / glNormal3f / glVertex3f / glEnd from arrays: the least that
// immediate mode costs for the same geometry.
struct RecordedGeometry {
  std::vector<GLPrimitive> primitives;

  template <class Painter>
  explicit RecordedGeometry(const Painter& painter) {
    RecordingGLCalls calls;
    painter.glDraw();
    primitives = calls.primitives();
  }

  void replay() const {
    glEnable(GL_COLOR_MATERIAL);
    glColor4ub(200, 120, 60, 255);
    for (const GLPrimitive& p : primitives) {
      glBegin(p.mode);
      for (std::size_t k = 0; k < p.vertices.size(); ++k) {
        glNormal3fv(p.normals[k].data());
        glVertex3fv(p.vertices[k].data());
      }
      glEnd();
    }
    glDisable(GL_COLOR_MATERIAL);
  }

  long vertexCount() const {
    long n = 0;
    for (const GLPrimitive& p : primitives) n += static_cast<long>(p.vertices.size());
    return n;
  }
};
