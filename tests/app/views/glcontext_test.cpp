// The platform the GL test programs run on gives an OpenGL widget a working
// context (the offscreen platform has none).
#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLWidget>

#include "support/qtapplication.h"

namespace {

class ProbeWidget : public QOpenGLWidget {
 public:
  bool initialised = false;

 protected:
  void initializeGL() override { initialised = context() != nullptr && context()->isValid(); }
};

TEST(GLPlatform, OpenGLWidgetGetsAValidContext) {
  ProbeWidget widget;
  widget.resize(64, 64);
  widget.show();
  // Rendering into an image forces initialisation without waiting for the
  // window system to expose the window.
  const QImage frame = widget.grabFramebuffer();
  EXPECT_TRUE(widget.initialised);
  EXPECT_FALSE(frame.isNull());
}

}  // namespace
