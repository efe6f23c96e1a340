// The registration canvas painted in software and grabbed into an image:
// composition modes at chosen pixels, display sizes, the filter's size,
// frames, items, the mouse, and images that cannot be read.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/registration/vdxregistrationcanvas.h"
#include "image/image.h"
#include "image/imagewriter.h"
#include "stack/model.h"
#include "stack/stack.h"
#include "support/screenshot.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace canvas_test {

// Records the progress messages a subject sends.
class MessageLog : public ProgressMonitor {
 public:
  void subjectProgressed(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

int greyOf(const QImage& image, QPoint p) { return qGray(image.pixel(p)); }

// A canvas of 700 x 500 (contents 678 x 478 from (11, 11)) on sections
// written as uniform or striped 8-bit images.
class RegistrationCanvas : public testing::Test {
 protected:
  RegistrationCanvas() {
    canvas.resize(700, 500);
    canvas.show();
  }
  StackSlice& uniformSlice(int width, int height, unsigned char level, float pw = 1.0f,
                           float ph = 1.0f) {
    const ImageSourceFile source = imageSource(
        dir / ("u" + std::to_string(stack.getNumSlices()) + ".tif"), width, height, {level});
    return appendSlice(stack, &source, pw, ph);
  }
  // Columns alternately 0 and 255.
  StackSlice& stripedSlice(int width, int height, float pw) {
    Image image(width, height, 8);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.getPixels()[y][x] = (x % 2 == 0) ? 0 : 255;
    const std::string path = dir / ("p" + std::to_string(stack.getNumSlices()) + ".tif");
    ImageWriter().write(image, path, true);
    ImageSourceFile source;
    source.setFilename(path);
    return appendSlice(stack, &source, pw, pw);
  }
  QImage frame() { return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Widget position of the contents centre.
  QPoint centre() const {
    const QRect c = canvas.contentsRect();
    return QPoint((c.left() + c.right()) / 2, (c.top() + c.bottom()) / 2);
  }
  void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, canvas.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &event);
  }
  void drag(Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(&canvas, button, Qt::NoModifier, from);
    sendMouse(QEvent::MouseMove, to, Qt::NoButton, button);
    QTest::mouseRelease(&canvas, button, Qt::NoModifier, to);
  }

  TempDir dir;
  Stack stack;
  VDXRegistrationCanvas canvas{nullptr};
};

// Background 100 x 80 at level 200, foreground 60 x 40 at level 100, shown
// at one scale: the centre combines both by the mode's table, the
// background alone keeps its level, and the contents outside the
// background are white.
TEST_F(RegistrationCanvas, TransparencyModes) {
  uniformSlice(100, 80, 200);
  StackSlice& foreground = uniformSlice(60, 40, 100);
  canvas.setSlice(foreground);
  ASSERT_TRUE(canvas.hasImages());
  const QRect background = canvas.backgroundConverter().getModel();
  struct Case {
    ImageTransparencyMode mode;
    int level;
  };
  for (const Case& c : {Case{ImageTransparencyMode::Addition, 150},
                        Case{ImageTransparencyMode::Subtraction, 100},
                        Case{ImageTransparencyMode::Multiplication, 78},
                        Case{ImageTransparencyMode::Minimum, 100},
                        Case{ImageTransparencyMode::Maximum, 200}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    canvas.setTransparencyMode(c.mode);
    const QImage shot = frame();
    EXPECT_EQ(greyOf(shot, centre()), c.level);
    // Inside the background, left of the foreground.
    const int backgroundLeft = centre().x() - (background.width() - 1) / 2;
    EXPECT_EQ(greyOf(shot, QPoint(backgroundLeft + 2, centre().y())), 200);
    // Left of the background: white.
    if (backgroundLeft > 13) {
      EXPECT_EQ(greyOf(shot, QPoint(backgroundLeft - 2, centre().y())), 255);
    }
  }
}

// Identical sections at angle 0 and no shift coincide: Subtraction is
// black wherever they overlap.
TEST_F(RegistrationCanvas, SubtractionOfIdenticalSectionsIsBlack) {
  Image image(90, 70, 8);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) image.getPixels()[y][x] = static_cast<unsigned char>((x * 7 + y * 3) % 256);
  ImageWriter().write(image, dir / "ramp.tif", true);
  ImageSourceFile source;
  source.setFilename(dir / "ramp.tif");
  appendSlice(stack, &source);
  StackSlice& second = appendSlice(stack, &source);
  canvas.setSlice(second);
  canvas.setTransparencyMode(ImageTransparencyMode::Subtraction);
  const QImage shot = frame();
  const QRect shown = canvas.foregroundConverter().getModel().translated(
      centre() - QPoint((canvas.foregroundConverter().getModel().width() - 1) / 2,
                        (canvas.foregroundConverter().getModel().height() - 1) / 2)) &
                      canvas.contentsRect().adjusted(1, 1, -1, -1);
  EXPECT_EQ(countPixels(shot, [](QColor c) { return c != QColor(0, 0, 0); }, shown), 0);
  canvas.setTransparencyMode(ImageTransparencyMode::Addition);
  EXPECT_GT(countPixels(frame(), [](QColor c) { return c != QColor(0, 0, 0); }, shown), 0);
}

// Both sections share one length per display pixel, the larger just
// fitting the desktop box (scale per cent of the desktop): a background
// twice as long in physical units makes both displays smaller, keeping
// their relative sizes.
TEST_F(RegistrationCanvas, DisplaySizes) {
  const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
  EXPECT_EQ(canvas.maxImageSize(), QSize(static_cast<int>(std::floor(desktop.width() * 0.8 + 0.5)),
                                         static_cast<int>(std::floor(desktop.height() * 0.8 + 0.5))));
  uniformSlice(200, 100, 10, 2.0f, 2.0f);
  StackSlice& foreground = uniformSlice(200, 100, 10);
  canvas.setScale(50);
  canvas.setSlice(foreground);
  const QSize box = canvas.maxImageSize();
  const QRect background = canvas.backgroundConverter().getModel();
  const QRect shown = canvas.foregroundConverter().getModel();
  EXPECT_TRUE(background.width() == box.width() || background.height() == box.height());
  EXPECT_NEAR(background.width(), 2 * shown.width(), 1);
  EXPECT_NEAR(background.height(), 2 * shown.height(), 1);
  EXPECT_EQ(canvas.foregroundConverter().getWorldWidth(), 200u);
}

// The filter's half size is half the reduction from the loaded to the
// shown width, whatever the pixel size: the same striped section shown at
// the same display size gives the same picture at pixel widths 0.001, 1
// and 25 (a half size taken from physical lengths would leave the stripes
// unfiltered at the first and blur them into one grey at the last).
TEST_F(RegistrationCanvas, FilterFollowsTheReduction) {
  EXPECT_EQ(VDXRegistrationCanvas::filterHalfSize(4000, 1000), 2);
  EXPECT_EQ(VDXRegistrationCanvas::filterHalfSize(1000, 1000), 1);
  EXPECT_EQ(VDXRegistrationCanvas::filterHalfSize(999, 1000), 0);
  std::vector<QImage> shots;
  for (float pw : {0.001f, 1.0f, 25.0f}) {
    stripedSlice(2400, 300, pw);
    StackSlice& shown = stripedSlice(2400, 300, pw);
    canvas.setSlice(shown);
    ASSERT_TRUE(canvas.hasImages());
    shots.push_back(frame());
  }
  const int level = greyOf(shots[0], centre());
  EXPECT_GT(level, 60);
  EXPECT_LT(level, 195);
  EXPECT_EQ(shots[0], shots[1]);
  EXPECT_EQ(shots[1], shots[2]);
}

// Items only: with images loaded the contents are white; a section chosen
// in that mode loads no images until a mode with images is chosen.
TEST_F(RegistrationCanvas, ItemsOnly) {
  uniformSlice(100, 80, 40);
  StackSlice& second = uniformSlice(100, 80, 40);
  StackSlice& third = uniformSlice(100, 80, 40);
  canvas.setSlice(second);
  canvas.setCanvasMode(CanvasMode::Foreground);
  EXPECT_EQ(greyOf(frame(), centre()), 255);
  canvas.setSlice(third);
  EXPECT_FALSE(canvas.hasImages());
  canvas.setCanvasMode(CanvasMode::Allground);
  EXPECT_TRUE(canvas.hasImages());
  EXPECT_EQ(greyOf(frame(), centre()), 40);
}

// Frames: the background's in green, the foreground's in blue; none unless
// enabled.
TEST_F(RegistrationCanvas, Frames) {
  uniformSlice(100, 80, 128);
  StackSlice& foreground = uniformSlice(60, 40, 128);
  canvas.setSlice(foreground);
  const auto green = [](QColor c) { return c == QColor(0, 255, 0); };
  const auto blue = [](QColor c) { return c == QColor(0, 0, 255); };
  EXPECT_EQ(countPixels(frame(), green), 0);
  canvas.setFramesEnabled(true);
  const QImage shot = frame();
  EXPECT_GT(countPixels(shot, green), 100);
  EXPECT_GT(countPixels(shot, blue), 100);
  const QRect background = canvas.backgroundConverter().getModel();
  const int left = centre().x() - (background.width() - 1) / 2;
  EXPECT_TRUE(green(shot.pixelColor(left, centre().y() - 5)));
}

// The foreground's items move with the registration; the background's
// stay.
TEST_F(RegistrationCanvas, ItemsFollowTheRegistration) {
  StackSlice& background = uniformSlice(101, 101, 255);
  StackSlice& foreground = uniformSlice(101, 101, 255);
  Model& model = appendModel(stack, MPrimitive::Polypoint);
  model.getItemProperties().setColor(Vector<int>{255, 0, 0});
  model.getItemProperties().setPointSize(1.0f);
  model.getItemProperties().setLineWidth(1.0f);
  model.getItemProperties().setVertexSymbol(VertexSymbol::Cube);
  model.getItemProperties().setVertexSymbolFilling(true);
  addItem(model, foreground, Pixels{{50, 50}});
  Model& other = appendModel(stack, MPrimitive::Polypoint, "b");
  other.getItemProperties() = model.getItemProperties();
  other.getItemProperties().setColor(Vector<int>{0, 0, 255});
  addItem(other, background, Pixels{{50, 50}});
  canvas.setSlice(foreground);
  Registration r;
  r.setHorShift(20);
  r.setVerShift(-10);
  canvas.setRegistration(r);
  const VDXWMConverter& c = canvas.foregroundConverter();
  const QImage shot = frame();
  const QPoint red = centre() + QPoint(c.xToModel(20), c.yToModel(-10));
  EXPECT_EQ(shot.pixelColor(red), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(centre()), QColor(0, 0, 255));
}

// Left drags shift, emitted in section pixels; a right drag turns about
// the foreground's centre in tenths of a degree: less than a tenth emits
// nothing, and crossing 360 wraps into [0, 360).
TEST_F(RegistrationCanvas, Mouse) {
  uniformSlice(100, 80, 90);
  StackSlice& foreground = uniformSlice(100, 80, 90);
  canvas.setSlice(foreground);
  QSignalSpy emitted(&canvas, &VDXRegistrationCanvas::registrationChanged);
  drag(Qt::LeftButton, centre(), centre() + QPoint(30, -12));
  ASSERT_EQ(emitted.count(), 1);
  const VDXWMConverter& c = canvas.foregroundConverter();
  Registration r = emitted.takeFirst()[0].value<Registration>();
  EXPECT_EQ(r.getHorShift(), c.xToWorld(30));
  EXPECT_EQ(r.getVerShift(), c.yToWorld(-12));

  canvas.setRegistration(Registration());
  // atan2(1, 600): 0.095 degrees.
  drag(Qt::RightButton, centre() + QPoint(100, 0), centre() + QPoint(600, 1));
  EXPECT_EQ(emitted.count(), 0);

  Registration turned;
  turned.setRotationAngle(359.9f);
  canvas.setRegistration(turned);
  // atan2(2, 200): 0.573 degrees, so 359.9 + 0.573 wraps to 0.47, shown 0.4.
  drag(Qt::RightButton, centre() + QPoint(200, 0), centre() + QPoint(200, 2));
  ASSERT_EQ(emitted.count(), 1);
  r = emitted.takeFirst()[0].value<Registration>();
  EXPECT_FLOAT_EQ(r.getRotationAngle(), 0.4f);
}

// A new scale rebuilds the images and keeps the registration in section
// pixels.
TEST_F(RegistrationCanvas, ScaleKeepsSectionPixels) {
  uniformSlice(64, 48, 90);
  StackSlice& foreground = uniformSlice(64, 48, 90);
  canvas.setSlice(foreground);
  Registration r;
  r.setHorShift(10);
  r.setVerShift(-6);
  canvas.setRegistration(r);
  const unsigned int before = canvas.foregroundConverter().getModelWidth();
  canvas.setScale(40);
  EXPECT_LT(canvas.foregroundConverter().getModelWidth(), before);
  QSignalSpy emitted(&canvas, &VDXRegistrationCanvas::registrationChanged);
  drag(Qt::LeftButton, centre(), centre());
  ASSERT_EQ(emitted.count(), 1);
  EXPECT_EQ(emitted.takeFirst()[0].value<Registration>(), r);
}

// Every tenth of a degree in [-360, 360) maps to itself; anything between
// two tenths maps to the lower one.
TEST_F(RegistrationCanvas, ActualAngle) {
  int wrong = 0;
  for (int tenths = -3600; tenths < 3600; ++tenths) {
    const float a = static_cast<float>(tenths) / 10.0f;
    if (VDXRegistrationCanvas::actualAngle(a) != a) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_FLOAT_EQ(VDXRegistrationCanvas::actualAngle(1.36f), 1.3f);
  EXPECT_FLOAT_EQ(VDXRegistrationCanvas::actualAngle(359.99f), 359.9f);
  EXPECT_FLOAT_EQ(VDXRegistrationCanvas::actualAngle(-0.05f), -0.1f);
}

// A section whose image cannot be read leaves the canvas without images
// and says so in a progress message; items and border are still painted.
TEST_F(RegistrationCanvas, UnreadableImage) {
  uniformSlice(64, 48, 90);
  StackSlice& foreground = uniformSlice(64, 48, 90);
  foreground.setName("lost");
  std::filesystem::remove(dir / "u1.tif");
  MessageLog log;
  canvas.addMonitor(log);
  canvas.setSlice(foreground);
  EXPECT_FALSE(canvas.hasImages());
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back().rfind("Cannot load image of slice lost: ", 0), 0u)
      << log.messages.back();
  const QImage shot = frame();
  EXPECT_EQ(shot.pixelColor(canvas.contentsRect().topLeft()), QColor(0, 0, 0));
  canvas.removeMonitor(log);
}

}  // namespace canvas_test
