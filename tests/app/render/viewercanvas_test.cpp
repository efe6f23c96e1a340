// The viewer canvas: framing and projection through the recorded OpenGL
// calls, pixels of its frames under the X server (viewport, background,
// a lit sphere, grabs with and without alpha), a scheduled repaint, the
// pose through mouse and wheel events, the pose exchange, the background
// store and snapshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

#include "app/render/verticespaintergl.h"
#include "app/render/viewercanvasgl.h"
#include "support/blackcanvas.h"
#include "support/recordingglcalls.h"
#include "support/screenshot.h"
#include "support/scriptedprompter.h"
#include "support/signalwait.h"
#include "support/tempdir.h"

namespace {

// A point list of the given vertices on a store of its own.
Vertices<float> canvasPoints(const std::vector<Vector<float>>& points) {
  Vertices<float> list(3, static_cast<int>(points.size()), 0, 0);
  for (std::size_t k = 0; k < points.size(); ++k) list[static_cast<int>(k)] = points[k];
  return list;
}

void expectNearVector(const Vector<float>& v, const std::vector<float>& expected) {
  ASSERT_EQ(v.getSize(), static_cast<int>(expected.size()));
  for (int k = 0; k < v.getSize(); ++k) EXPECT_NEAR(v[k], expected[k], 1e-5f) << k;
}

// A canvas of the size, shown, with no background in the store.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() { QSettings().remove("viewerCanvas"); }

  static void showCanvas(ViewerCanvasGL& canvas, int width, int height) {
    ASSERT_TRUE(showAtSize(canvas, QSize(width, height))) << width << " x " << height;
  }

  // A left-button move of (dx, dy) from (100, 100) with the modifiers.
  static void drag(ViewerCanvasGL& canvas, int dx, int dy, Qt::KeyboardModifiers modifiers,
                   Qt::MouseButtons buttons = Qt::LeftButton) {
    const QPointF start(100, 100), end(100 + dx, 100 + dy);
    QMouseEvent press(QEvent::MouseButtonPress, start, canvas.mapToGlobal(start), Qt::LeftButton,
                      buttons, modifiers);
    QApplication::sendEvent(&canvas, &press);
    QMouseEvent move(QEvent::MouseMove, end, canvas.mapToGlobal(end), Qt::NoButton, buttons,
                     modifiers);
    QApplication::sendEvent(&canvas, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, canvas.mapToGlobal(end), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(&canvas, &release);
  }

  static void wheel(ViewerCanvasGL& canvas, int delta) {
    const QPointF at(50, 50);
    QWheelEvent event(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &event);
  }
};

TEST_F(CanvasTest, FramingTakesTheCommonBoxAndScalesOnlyTheOutline) {
  ViewerCanvasGL canvas;
  canvas.updateBoundingBox();
  // No painter: centre and radius stay, and the outline draws nothing.
  EXPECT_EQ(canvas.getCenter(), (Vector<float>{0, 0, 0}));
  EXPECT_EQ(canvas.getRadius(), 1.0f);
  EXPECT_FALSE(canvas.getBoundingBoxPainter().getBoundingBox().isValid());

  const Vertices<float> a = canvasPoints({{0, 0, 0}, {10, 0, 0}});
  const Vertices<float> b = canvasPoints({{0, 20, 0}, {0, 0, 20}});
  VerticesPainterGL<float> pa, pb;
  pa.setShape(a);
  pb.setShape(b);
  canvas.addPainter(pa);
  canvas.addPainter(pb);
  canvas.setBoundingBoxScaling(100);
  EXPECT_EQ(canvas.getCenter(), (Vector<float>{5, 10, 10}));
  EXPECT_FLOAT_EQ(canvas.getRadius(), 0.6f * 30.0f);
  EXPECT_EQ(canvas.getBoundingBoxPainter().getBoundingBox().getVertex2(),
            (Vector<float>{10, 20, 20}));
  canvas.setBoundingBoxScaling(110);
  expectNearVector(canvas.getBoundingBoxPainter().getBoundingBox().getVertex1(), {-1, -2, -2});
  expectNearVector(canvas.getBoundingBoxPainter().getBoundingBox().getVertex2(), {11, 22, 22});
  EXPECT_EQ(canvas.getCenter(), (Vector<float>{5, 10, 10}));

  // A painter listed twice leaves with both entries.
  canvas.addPainter(pa);
  canvas.removePainter(pa);
  EXPECT_EQ(canvas.getPainters(), ViewerCanvasGL::Painters{&pb});
}

// One point has a box of no extent: the projection must still enclose a
// volume (left < right, 0 < near < far), in both projections.
TEST_F(CanvasTest, APointAloneStillGivesAProjectionVolume) {
  const Vertices<float> point = canvasPoints({{3, 4, 5}});
  VerticesPainterGL<float> painter;
  painter.setShape(point);
  ViewerCanvasGL canvas;
  showCanvas(canvas, 100, 100);
  canvas.addPainter(painter);
  canvas.updateBoundingBox();
  EXPECT_EQ(canvas.getCenter(), (Vector<float>{3, 4, 5}));
  EXPECT_EQ(canvas.getRadius(), 1.0f);
  for (const bool perspective : {true, false}) {
    ProjectionGL projection;
    if (!perspective) projection.setOrthographic();
    // Once the window is exposed, the change repaints at once; otherwise
    // the grab draws the first frame with the new volume.
    RecordingGLCalls gl;
    canvas.setProjection(projection);
    canvas.grabFramebuffer();
    const std::vector<GLCall> volume = gl.named(perspective ? "glFrustum" : "glOrtho");
    // The volume is set once, in the first frame; there the gradient
    // background's orthographic projection of its own comes first.
    if (perspective)
      ASSERT_EQ(volume.size(), 1u);
    else
      ASSERT_GE(volume.size(), 2u);
    const std::vector<double>& v = volume[perspective ? 0 : 1].args;
    for (const double x : v) EXPECT_TRUE(std::isfinite(x));
    EXPECT_LT(v[0], v[1]);
    EXPECT_LT(v[2], v[3]);
    EXPECT_LT(v[4], v[5]);
    if (perspective) {
      EXPECT_DOUBLE_EQ(v[4], 5.0);  // the eye 6 radii away, one radius nearer
      EXPECT_DOUBLE_EQ(v[5], 7.0);
    }
  }
}

TEST_F(CanvasTest, TheViewportIsTheCentredSquareOfTheLongerSide) {
  const struct {
    int width, height;
    std::vector<double> viewport;
  } cases[] = {{400, 300, {0, -50, 400, 400}}, {300, 400, {-50, 0, 400, 400}}};
  for (const auto& c : cases) {
    ViewerCanvasGL canvas;
    showCanvas(canvas, c.width, c.height);
    canvas.grabFramebuffer();
    RecordingGLCalls gl;
    canvas.grabFramebuffer();
    ASSERT_EQ(gl.count("glViewport"), 1);
    EXPECT_EQ(gl.named("glViewport")[0].args, c.viewport);
  }
}

// The default background: a gradient from (28, 56, 85) at the bottom edge
// to (85, 170, 255) at the top; after a change the outline turns black on
// a light colour and white on black, and the next canvas reads it back.
TEST_F(CanvasTest, BackgroundGradientEndsAndTheStoredBackground) {
  {
    ViewerCanvasGL canvas;
    showCanvas(canvas, 200, 200);
    const QImage frame = canvas.grabFramebuffer();
    EXPECT_TRUE(nearColor(frame.pixelColor(100, 199), QColor(28, 56, 85), 3))
        << frame.pixelColor(100, 199).name().toStdString();
    EXPECT_TRUE(nearColor(frame.pixelColor(100, 0), QColor(85, 170, 255), 3))
        << frame.pixelColor(100, 0).name().toStdString();
    EXPECT_EQ(canvas.getBoundingBoxPainter().getColor(), (Vector<int>{255, 255, 255}));

    BackgroundGL uniform;
    uniform.setColor(Vector<int>{0, 0, 0});
    uniform.setGradientEnabled(false);
    canvas.setBackground(uniform);
    EXPECT_EQ(canvas.getBoundingBoxPainter().getColor(), (Vector<int>{255, 255, 255}));
    EXPECT_EQ(canvas.grabFramebuffer().pixelColor(100, 100), QColor(0, 0, 0));
    canvas.setBackground(BackgroundGL());
    EXPECT_EQ(canvas.getBoundingBoxPainter().getColor(), (Vector<int>{0, 0, 0}));
    BackgroundGL grey;
    grey.setColor(Vector<int>{40, 127, 90});
    grey.setGradientEnabled(false);
    canvas.setBackground(grey);
  }
  ViewerCanvasGL next;
  showCanvas(next, 100, 100);
  EXPECT_EQ(next.getBackground().getColor(), (Vector<int>{40, 127, 90, 255}));
  EXPECT_FALSE(next.getBackground().isGradientEnabled());
  EXPECT_EQ(next.getBoundingBoxPainter().getColor(), (Vector<int>{0, 0, 0}));
  EXPECT_TRUE(nearColor(next.grabFramebuffer().pixelColor(50, 50), QColor(40, 127, 90), 1));
}

// updateGL() only schedules a frame: nothing is drawn at once, and the
// event loop draws one.
TEST_F(CanvasTest, UpdateGLSchedulesAFrame) {
  ViewerCanvasGL canvas;
  showCanvas(canvas, 100, 100);
  QSignalSpy swapped(&canvas, &QOpenGLWidget::frameSwapped);
  RecordingGLCalls gl;
  canvas.updateGL();
  EXPECT_EQ(gl.count("glViewport"), 0);
  EXPECT_EQ(swapped.count(), 0);
  ASSERT_TRUE(waitForSignals(swapped, 1));
  EXPECT_EQ(gl.count("glViewport"), 1);
}

// A grab with alpha keeps what the frame buffer holds; without, it is
// opaque (RGB888) and of the same colours. A uniform background of alpha
// 128, on a surface with an alpha buffer and on the program's, which has
// none (its grabs are opaque either way).
TEST_F(CanvasTest, FrameBufferGrabsKeepOrDropTheAlpha) {
  for (const int alphaBits : {8, 0}) {
    SCOPED_TRACE(alphaBits);
    // The canvas shows itself; inside a hidden host it has no context yet,
    // so its surface can still be chosen.
    QWidget host;
    host.resize(100, 80);
    ViewerCanvasGL canvas(&host);
    canvas.resize(100, 80);
    QSurfaceFormat surface = canvas.format();
    surface.setAlphaBufferSize(alphaBits);
    canvas.setFormat(surface);
    BackgroundGL translucent;
    translucent.setColor(Vector<int>{40, 127, 90, 128});
    translucent.setGradientEnabled(false);
    canvas.setBackground(translucent);
    QSignalSpy swapped(&canvas, &QOpenGLWidget::frameSwapped);
    host.show();
    ASSERT_TRUE(waitForSignals(swapped, 1));

    const QImage kept = canvas.grabFrameBuffer(true);
    const QImage dropped = canvas.grabFrameBuffer(false);
    EXPECT_EQ(kept.hasAlphaChannel(), alphaBits > 0);
    EXPECT_EQ(kept.pixelColor(50, 40).alpha(), alphaBits > 0 ? 128 : 255);
    EXPECT_EQ(dropped.format(), QImage::Format_RGB888);
    EXPECT_EQ(dropped.pixelColor(50, 40), QColor(kept.pixelColor(50, 40).rgb()));
    if (alphaBits == 0) {
      EXPECT_TRUE(nearColor(dropped.pixelColor(50, 40), QColor(40, 127, 90), 1))
          << dropped.pixelColor(50, 40).name().toStdString();
    }
    EXPECT_EQ(canvas.grabFrameBuffer().format(), QImage::Format_RGB888);
  }
}

TEST_F(CanvasTest, AnUnusableStoredColourLeavesTheDefault) {
  QSettings().setValue("viewerCanvas/background/color", QStringLiteral("no colour"));
  ViewerCanvasGL canvas;
  EXPECT_EQ(canvas.getBackground().getColor(), (Vector<int>{85, 170, 255, 255}));
}

// A sphere symbol of radius 0.5 at the scene's centre, lit by the head
// light with ambient 80, diffuse 128, specular 128: the pole faces the eye
// and shows material (100, 0, 0) times ambient (0.2 global + 80/255) plus
// diffuse, plus the white specular highlight of 128/255; the rim is darker.
// The sphere is round in a wide widget: the viewport keeps proportions.
TEST_F(CanvasTest, ALitSphereIsBrightestAtItsCentreAndRound) {
  const Vertices<float> point = canvasPoints({{0, 0, 0}});
  VerticesPainterGL<float> painter;
  painter.setShape(point);
  ShapePainterAttributesGL a = painter.getAttributes();
  a.setVertexSymbol(VertexSymbolGL::Sphere);
  a.setSymbolSize(0.5f);
  a.setColor(Vector<int>{100, 0, 0});
  painter.setAttributes(a);
  ViewerCanvasGL canvas;
  blackenWithoutOutline(canvas);
  showCanvas(canvas, 400, 300);
  canvas.addPainter(painter);
  canvas.updateBoundingBox();
  Pose lights;
  lights.setAmbientLight(80);
  lights.setDiffuseLight(128);
  lights.setSpecularLight(128);
  canvas.setPose(lights);

  const QImage frame = canvas.grabFramebuffer();
  const QColor centre = frame.pixelColor(200, 150);
  const int red = static_cast<int>(std::lround(255 * (100 / 255.0 * (0.2 + 80 / 255.0 + 128 / 255.0) + 128 / 255.0)));
  EXPECT_TRUE(nearColor(centre, QColor(std::min(red, 255), 128, 128), 4))
      << centre.name().toStdString();
  const QRect sphere = [&] {
    QRect bounds;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (frame.pixelColor(x, y).red() > 8) bounds |= QRect(x, y, 1, 1);
    return bounds;
  }();
  EXPECT_NEAR(sphere.center().x(), 200, 1);
  EXPECT_NEAR(sphere.center().y(), 150, 1);
  EXPECT_NEAR(sphere.width(), sphere.height(), 2);
  EXPECT_GT(sphere.width(), 40);
  const QColor rim = frame.pixelColor(sphere.left() + 2, 150);
  EXPECT_LT(rim.red(), centre.red());
  EXPECT_LT(rim.green(), 20);
}

TEST_F(CanvasTest, DragsTurnTheSceneAboutTheScreenAxes) {
  const struct {
    int dx, dy;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    std::vector<float> rotation;
    int announcements;
  } cases[] = {
      {4, 0, Qt::NoModifier, Qt::LeftButton, {0, 1, 0}, 1},
      {0, 1, Qt::NoModifier, Qt::LeftButton, {0.25f, 0, 0}, 1},
      {10, 0, Qt::ShiftModifier, Qt::LeftButton, {0, 0, 10}, 1},
      {4, 0, Qt::NoModifier, Qt::LeftButton | Qt::RightButton, {0, 0, 0}, 0},
      {4, 0, Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    ViewerCanvasGL canvas;
    showCanvas(canvas, 200, 200);
    QSignalSpy changed(&canvas, &ViewerCanvasGL::poseChanged);
    drag(canvas, c.dx, c.dy, c.modifiers, c.buttons);
    const Vector<float> r = canvas.getPose().getRotation();
    EXPECT_EQ(r, (Vector<float>{c.rotation[0], c.rotation[1], c.rotation[2]}))
        << c.dx << "," << c.dy << " " << r[0] << " " << r[1] << " " << r[2];
    EXPECT_EQ(changed.count(), c.announcements);
    if (c.announcements > 0) {
      EXPECT_EQ(changed.first().first().value<Pose>().getRotation(), r);
    }
  }
}

TEST_F(CanvasTest, ControlZoomsAndAltShiftsTheView) {
  ViewerCanvasGL canvas;
  showCanvas(canvas, 200, 100);
  drag(canvas, 20, 0, Qt::ControlModifier);
  EXPECT_EQ(canvas.getPose().getZoom(), 130);  // 1 + 3 * 20 / 200
  canvas.setZoom(100);
  drag(canvas, 20, 10, Qt::AltModifier);
  // x -= 0.1, y += 0.1 (in radii), reported through k = 2: -(100 * -0.1 / 2).
  EXPECT_EQ(canvas.getPose().getTranslation(), (Vector<int>{5, -5}));
}

TEST_F(CanvasTest, WheelStepsZoomWithinItsLimitsAndDoubleClickResets) {
  ViewerCanvasGL canvas;
  showCanvas(canvas, 200, 200);
  QSignalSpy changed(&canvas, &ViewerCanvasGL::poseChanged);
  canvas.setZoom(10);
  wheel(canvas, 120);
  EXPECT_EQ(canvas.getPose().getZoom(), 1);
  canvas.setZoom(490);
  wheel(canvas, -120);
  EXPECT_EQ(canvas.getPose().getZoom(), 500);
  canvas.setZoom(1000);
  EXPECT_EQ(canvas.getPose().getZoom(), 1000);
  wheel(canvas, 120);
  EXPECT_EQ(canvas.getPose().getZoom(), 500);
  canvas.setZoom(0);
  EXPECT_EQ(canvas.getPose().getZoom(), 1);
  EXPECT_EQ(changed.count(), 3);

  canvas.setRotation(Vector<float>{10, 20, 30});
  canvas.setTranslation(Vector<int>{30, -40});
  canvas.setAmbientLight(70);
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(10, 10), canvas.mapToGlobal(QPointF(10, 10)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&canvas, &click);
  const Pose reset = canvas.getPose();
  EXPECT_EQ(reset.getRotation(), (Vector<float>{0, 0, 0}));
  EXPECT_EQ(reset.getTranslation(), (Vector<int>{0, 0}));
  EXPECT_EQ(reset.getZoom(), 100);
  EXPECT_EQ(reset.getAmbientLight(), 70);
  EXPECT_EQ(changed.count(), 4);
}

TEST_F(CanvasTest, APoseGoesInAndComesBackOut) {
  ViewerCanvasGL canvas;
  Pose pose;
  pose.setRotation(Vector<float>{12.5f, -40, 170});
  pose.setXTranslation(33);
  pose.setYTranslation(-71);
  pose.setZoom(250);
  pose.setAmbientLight(80);
  pose.setDiffuseLight(128);
  pose.setSpecularLight(255);
  QSignalSpy changed(&canvas, &ViewerCanvasGL::poseChanged);
  canvas.setPose(pose);
  EXPECT_EQ(changed.count(), 0);
  const Pose back = canvas.getPose();
  EXPECT_EQ(back.getRotation(), pose.getRotation());
  EXPECT_EQ(back.getTranslation(), pose.getTranslation());
  EXPECT_EQ(back.getZoom(), 250);
  EXPECT_EQ(back.getAmbientLight(), 80);
  EXPECT_EQ(back.getDiffuseLight(), 128);
  EXPECT_EQ(back.getSpecularLight(), 255);
  // The window's offset is held in radii: another zoom reports another
  // translation (k = 1 + 1 / zoom).
  canvas.setZoom(100);
  EXPECT_EQ(canvas.getPose().getXTranslation(), 23);  // 33 * 1.4 / 2
  canvas.setStandardPose2();
  EXPECT_EQ(canvas.getPose().getRotation(), (Vector<float>{0, 90, 0}));
  EXPECT_EQ(canvas.getPose().getAmbientLight(), 0);
}

TEST_F(CanvasTest, SnapshotsAreWrittenWholeOrNotAtAll) {
  TempDir folder;
  ViewerCanvasGL canvas;
  showCanvas(canvas, 120, 80);
  const QString good = QString::fromStdString(folder.path()) + "/shot.png";
  const QString bad = QString::fromStdString(folder.path()) + "/missing/shot.png";
  ScriptedPrompter prompter;
  prompter.files.push_back({good});
  prompter.files.push_back({bad});
  canvas.snapshot();
  const QImage shot(good);
  // The whole frame: the canvas's size (a loaded X server has been seen to
  // give a new window the size of the one before).
  EXPECT_EQ(shot.size(), canvas.size());
  EXPECT_FALSE(shot.hasAlphaChannel());
  canvas.snapshot();
  EXPECT_FALSE(QFileInfo::exists(bad));
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].text, "Could not write file\n\n" + bad);
  canvas.snapshot();  // cancelled: nothing asked but the file name
  EXPECT_EQ(prompter.askedOf("file").size(), 3u);
  EXPECT_EQ(prompter.askedOf("file")[0].title, "Enter output filename");
}

// A name typed without a suffix gets ".png"; a file of that fuller name,
// which the file dialog did not ask about, is replaced only on a Yes.
TEST_F(CanvasTest, ASnapshotNamedWithoutASuffixIsAPngFile) {
  TempDir folder;
  ViewerCanvasGL canvas;
  showCanvas(canvas, 120, 80);
  const QString base = QString::fromStdString(folder.path()) + "/shot";
  ScriptedPrompter prompter;
  prompter.files = {{base}, {base}, {base}};
  canvas.snapshot();
  EXPECT_FALSE(QFileInfo::exists(base));
  EXPECT_EQ(QImage(base + ".png").size(), canvas.size());
  EXPECT_TRUE(prompter.askedOf("message").empty());

  QFile(base + ".png").open(QIODevice::WriteOnly);
  prompter.buttons = {QMessageBox::No, QMessageBox::Yes};
  canvas.snapshot();
  EXPECT_EQ(QFileInfo(base + ".png").size(), 0);
  canvas.snapshot();
  EXPECT_EQ(QImage(base + ".png").size(), canvas.size());
  ASSERT_EQ(prompter.askedOf("message").size(), 2u);
  EXPECT_EQ(prompter.askedOf("message")[0].text,
            base + ".png already exists.\nDo you want to replace it?");
  EXPECT_FALSE(QFileInfo::exists(base));
}

}  // namespace
