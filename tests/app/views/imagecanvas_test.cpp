// The image canvas: its view arithmetic (best fit, largest view, clamping,
// positions) and what it draws (the grey-level window, the copy chosen for
// the zoom, colour maps, the repaint updateGL asks for), read back at
// chosen pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "app/core/vdximageproxy.h"
#include "app/core/vdxpreferences.h"
#include "app/views/vdximagewidget.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "geometry/colormap.h"
#include "support/screenshot.h"
#include "support/viewtesting.h"

namespace {

// A canvas alone, of a given size, whose proxy knows an image size and a
// pixel aspect ratio (no image needed for the arithmetic).
struct SizedCanvas {
  VDXImageWidgetCanvas canvas{nullptr};

  SizedCanvas(QSize canvasSize, QSize imageSize, float aspect = 1.0f) {
    canvas.resize(canvasSize);
    PixelCalibration calibration;
    calibration.setAspectRatio(aspect);
    canvas.getImageProxy().setPixelCalibration(calibration);
    canvas.getImageProxy().setOriginalImageSize(imageSize);
  }
};

struct BestFitCase {
  const char* label;
  QSize canvas;
  QSize image;
  float aspect;
  float zoom;
};

TEST(ImageCanvas, BestFitRoundsTheOtherExtentToWholePixels) {
  const BestFitCase cases[] = {
      // fround(400 * 500 / 1000) / 500
      {"wide image", {400, 400}, {1000, 500}, 1.0f, 0.4f},
      // Pixels twice as tall as wide: displayed as 500 x 500.
      {"tall pixels", {400, 400}, {1000, 500}, 2.0f, 0.8f},
      // fround(300 * 1000 / 1000) / 1000
      {"tall image", {300, 300}, {1000, 1000}, 1.0f, 0.3f},
      // fround(300 * 400 / 700) / 400 = 171 / 400: a whole width of 171
      {"relatively taller", {200, 300}, {400, 700}, 1.0f, 0.4275f},
  };
  for (const BestFitCase& c : cases) {
    SCOPED_TRACE(c.label);
    SizedCanvas sized(c.canvas, c.image, c.aspect);
    sized.canvas.setBestFitZoomFactor();
    EXPECT_FLOAT_EQ(sized.canvas.getZoomFactor(), c.zoom);
    EXPECT_EQ(sized.canvas.computeMaxViewSize(), c.image);
    EXPECT_EQ(sized.canvas.computeMaxViewOrigin(), QPoint(0, 0));
  }
}

// A one-pixel side that the aspect factor shrinks below a pixel, a canvas
// without area, and an aspect ratio that is no number must all leave a
// finite, positive zoom, since positions are divided by it.
TEST(ImageCanvas, BestFitZoomStaysFiniteAndPositive) {
  SizedCanvas thin({400, 400}, {1, 1000}, 2.0f);
  thin.canvas.setBestFitZoomFactor();
  EXPECT_TRUE(std::isfinite(thin.canvas.getZoomFactor()));
  EXPECT_GT(thin.canvas.getZoomFactor(), 0.0f);
  EXPECT_EQ(thin.canvas.convertToImagePosition(QPoint(0, 399)).x(), 0);

  SizedCanvas flat({0, 0}, {1000, 500});
  flat.canvas.setBestFitZoomFactor();
  EXPECT_FLOAT_EQ(flat.canvas.getZoomFactor(), 1.0f);

  SizedCanvas odd({400, 400}, {1000, 500}, std::nanf(""));
  odd.canvas.setBestFitZoomFactor();
  EXPECT_FLOAT_EQ(odd.canvas.getZoomFactor(), 0.4f);
  EXPECT_DOUBLE_EQ(odd.canvas.betaWidth(), 1.0);
}

TEST(ImageCanvas, LeavingBestFitGoesToANearbyPlainZoom) {
  struct Case {
    float fitted;
    bool up;
    float zoom;
  };
  const Case cases[] = {{0.3f, true, 0.5f},  {0.2f, true, 0.25f}, {0.25f, true, 0.5f},
                        {1.7f, true, 2.0f},  {1.7f, false, 1.0f}, {0.7f, false, 0.5f},
                        {1.0f, false, 1.0f}, {0.3f, false, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fitted << (c.up ? " up" : " down"));
    SizedCanvas sized({400, 400}, {100, 100});
    sized.canvas.setZoomFactor(c.fitted);
    sized.canvas.setBestFitMode(false, c.up);
    EXPECT_FLOAT_EQ(sized.canvas.getZoomFactor(), c.zoom);
    EXPECT_FALSE(sized.canvas.isBestFitMode());
  }
}

TEST(ImageCanvas, ViewSizeOriginAndPositions) {
  SizedCanvas sized({400, 300}, {1000, 800});
  VDXImageWidgetCanvas& canvas = sized.canvas;
  canvas.setBestFitMode(false, true);
  canvas.setZoomFactor(3.0f);
  // ceil(400 / 3) = 134 columns, a partly shown one included.
  EXPECT_EQ(canvas.computeMaxViewSize(), QSize(134, 100));
  EXPECT_EQ(canvas.computeMaxViewOrigin(), QPoint(866, 700));
  canvas.setViewOrigin(QPoint(2000, -5));
  EXPECT_EQ(canvas.getViewOrigin(), QPoint(866, 0));
  EXPECT_EQ(canvas.currentView(), QRect(QPoint(866, 0), QPoint(999, 99)));

  canvas.setZoomFactor(2.0f);
  canvas.setViewOrigin(QPoint(10, 20));
  // Truncation toward zero: the point left of the canvas by one pixel
  // still maps to the origin's column, two pixels to the one before.
  EXPECT_EQ(canvas.convertToImagePosition(QPoint(-1, 0)), QPoint(10, 20));
  EXPECT_EQ(canvas.convertToImagePosition(QPoint(-2, 5)), QPoint(9, 22));
  canvas.setViewCenter(QPoint(500, 400));
  EXPECT_EQ(canvas.viewCenter(), QPoint(500, 400));

  // An image smaller than the canvas clamps any origin to (0, 0).
  canvas.setZoomFactor(0.25f);
  EXPECT_EQ(canvas.computeMaxViewSize(), QSize(1000, 800));
  EXPECT_EQ(canvas.getViewOrigin(), QPoint(0, 0));
}

// The drawn view: a top-level image widget showing images handed to its
// proxy, on the preference's background colour.
class DrawnCanvas : public testing::Test {
 protected:
  void SetUp() override {
    VDXPreferences::setImageCanvasBackgroundColor(QColor(0, 0, 255));
    view.initialize();
  }
  void TearDown() override { VDXPreferences::setImageCanvasBackgroundColor(Qt::darkGray); }

  VDXImageWidgetCanvas& canvas() { return view.getMediator().getCanvas(); }
  QImage frame() { return grabWidget(canvas()); }

  VDXImageWidget view{nullptr};
};

TEST_F(DrawnCanvas, GreyLevelsFollowTheWindow) {
  const int levels[] = {0, 85, 170, 255};
  const auto image = makeImage(4, 4, 8, [&](int x, int, int) { return levels[x]; });
  handImages(canvas().getImageProxy(), {image.get()});
  showWithCanvasSize(view, canvas(), QSize(200, 200));
  ASSERT_FLOAT_EQ(canvas().getZoomFactor(), 50.0f);

  canvas().setBlackAndWhite(0.25f, 0.75f);
  const QImage drawn = frame();
  const int expected[] = {0, 43, 213, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(greyAt(drawn, 50 * x + 25, 100), expected[x]) << x;
  // The image fills the canvas: no background shows.
  EXPECT_EQ(countColor(drawn, QColor(0, 0, 255)), 0);
}

TEST_F(DrawnCanvas, SixteenBitLevelsAreFractionsOfTheFullRange) {
  const int samples[] = {0, 327, 656, 65535};
  const auto image = makeImage(4, 1, 16, [&](int x, int, int) { return samples[x]; });
  handImages(canvas().getImageProxy(), {image.get()});
  showWithCanvasSize(view, canvas(), QSize(200, 200));
  canvas().setBlackAndWhite(0.0f, 0.01f);
  const QImage drawn = frame();
  // 327 is half the white level (655.35), 656 above it.
  EXPECT_NEAR(greyAt(drawn, 75, 25), 127, 1);
  EXPECT_EQ(greyAt(drawn, 125, 25), 255);
  EXPECT_EQ(greyAt(drawn, 25, 25), 0);
  // A white level not above the black one still draws: a step at black.
  canvas().setBlackAndWhite(0.5f, 0.5f);
  EXPECT_EQ(greyAt(frame(), 175, 25), 255);
  EXPECT_EQ(greyAt(frame(), 25, 25), 0);
}

TEST_F(DrawnCanvas, ColourMapsAndColourImages) {
  // Index 1 is red, every other entry grey: not the identity.
  Colormap map(256);
  for (int i = 0; i < 256; ++i) {
    map.getRed()[i] = static_cast<unsigned char>(i);
    map.getGreen()[i] = static_cast<unsigned char>(i == 1 ? 0 : i);
    map.getBlue()[i] = static_cast<unsigned char>(i == 1 ? 0 : i);
  }
  map.getRed()[1] = 255;
  const auto indexed = makeImage(2, 1, 8, [](int x, int, int) { return x == 0 ? 1 : 200; });
  indexed->setColormap(map);
  handImages(canvas().getImageProxy(), {indexed.get()});
  showWithCanvasSize(view, canvas(), QSize(200, 100));
  // The window does not apply to mapped images.
  canvas().setBlackAndWhite(0.5f, 0.6f);
  QImage drawn = frame();
  EXPECT_EQ(drawn.pixelColor(50, 50), QColor(255, 0, 0));
  EXPECT_EQ(drawn.pixelColor(150, 50), QColor(200, 200, 200));

  // 32-bit pixels: the fourth byte is not drawn as opacity.
  const auto colour = makeImage(2, 1, 32, [](int x, int, int b) {
    const int bytes[2][4] = {{255, 128, 0, 0}, {10, 20, 30, 255}};
    return bytes[x][b];
  });
  canvas().getImageProxy().clear();
  handImages(canvas().getImageProxy(), {colour.get()});
  canvas().setBlackAndWhite(0.0f, 1.0f);
  drawn = frame();
  EXPECT_EQ(drawn.pixelColor(50, 50), QColor(255, 128, 0));
  EXPECT_EQ(drawn.pixelColor(150, 50), QColor(10, 20, 30));
}

// Each copy is one grey, so the grey drawn tells which copy was chosen:
// the smallest still wider than the displayed width.
TEST_F(DrawnCanvas, TheCopyDrawnSuitsTheZoom) {
  const int greys[] = {40, 80, 120, 160, 200};
  std::vector<std::unique_ptr<Image>> copies;
  std::vector<Image*> images;
  for (int k = 0; k < 5; ++k) {
    copies.push_back(makeUniformImage(512 >> k, 512 >> k, 8, greys[k]));
    images.push_back(copies.back().get());
  }
  handImages(canvas().getImageProxy(), images);
  showWithCanvasSize(view, canvas(), QSize(300, 300));
  canvas().setBestFitMode(false, false);
  struct Case {
    float zoom;
    int grey;
  };
  // Displayed widths 512, 256, 128, 100, 64 and 16.
  const Case cases[] = {{1.0f, 40},        {0.5f, 40},    {0.25f, 80},
                        {0.1953125f, 120}, {0.125f, 120}, {0.03125f, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    canvas().setZoomFactor(c.zoom);
    const QImage drawn = frame();
    EXPECT_EQ(greyAt(drawn, 1, 1), c.grey);
    // The whole image is drawn, and nothing beyond it.
    const int extent = static_cast<int>(512 * c.zoom);
    if (extent < 300) {
      EXPECT_EQ(drawn.pixelColor(extent + 1, 1), QColor(0, 0, 255));
    }
    EXPECT_EQ(greyAt(drawn, std::min(extent, 300) - 1, std::min(extent, 300) - 1), c.grey);
  }
}

// A new view origin repaints nothing by itself: updateGL() (a slot, so
// also reached by its name) brings it to the screen at a later pass of the
// event loop.
TEST_F(DrawnCanvas, UpdateGLBringsTheViewToTheScreen) {
  const auto image = makeImage(100, 100, 8, [](int x, int, int) { return x; });
  handImages(canvas().getImageProxy(), {image.get()});
  showWithCanvasSize(view, canvas(), QSize(100, 100));
  canvas().setBestFitMode(false, true);
  canvas().setZoomFactor(2.0f);
  canvas().updateGL();
  ASSERT_TRUE(waitUntilShown(canvas(), [](const QImage& shown) {
    return greyAt(shown, 0, 0) == 0 && greyAt(shown, 99, 0) == 49;
  }));

  canvas().setViewOrigin(QPoint(50, 0));
  ASSERT_EQ(canvas().getViewOrigin(), QPoint(50, 0));
  ASSERT_TRUE(QMetaObject::invokeMethod(&canvas(), "updateGL"));
  EXPECT_TRUE(waitUntilShown(canvas(), [](const QImage& shown) {
    return greyAt(shown, 0, 0) == 50 && greyAt(shown, 99, 0) == 99;
  }));
}

// Scrolled to the far corner at zoom 2, the last image pixel is drawn at
// the canvas's far corner: the block starts at the origin.
TEST_F(DrawnCanvas, TheVisibleBlockStartsAtTheOrigin) {
  const auto image =
      makeImage(100, 100, 8, [](int x, int y, int) { return x == 99 && y == 99 ? 255 : 0; });
  handImages(canvas().getImageProxy(), {image.get()});
  showWithCanvasSize(view, canvas(), QSize(100, 100));
  canvas().setBestFitMode(false, true);
  canvas().setZoomFactor(2.0f);
  canvas().setViewOrigin(QPoint(1000, 1000));
  ASSERT_EQ(canvas().getViewOrigin(), QPoint(50, 50));
  const QImage drawn = frame();
  EXPECT_EQ(greyAt(drawn, 99, 99), 255);
  EXPECT_EQ(greyAt(drawn, 98, 98), 255);
  EXPECT_EQ(greyAt(drawn, 97, 97), 0);
}

}  // namespace
