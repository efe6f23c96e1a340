// One repaint of a 1920 x 1080 section canvas showing a 4096 x 4096 16-bit
// section with 50 contours of 2,000 vertices and 5,000 point symbols, at
// zoom 1 and at best fit, beside the floors of its two parts measured on
// the same X server: the glDrawPixels of the visible block alone (with and
// without the grey-level scale and bias) and the same items drawn with
// QPainter alone. Every figure is one paint pass into the widget's
// framebuffer, followed by glFinish.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPolygon>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "app/core/vdxmetatypes.h"
#include "app/views/vdxslicewidget.h"
#include "app/views/vdxslicewidgetcanvas.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "support/benchmarksetup.h"
#include "support/stackfixtures.h"
#include "support/viewtesting.h"

namespace {

constexpr int imageSide = 4096;
constexpr QSize canvasSize(1920, 1080);
constexpr QPoint zoomOneOrigin(1000, 1000);
constexpr int contourCount = 50;
constexpr int contourVertices = 2000;
constexpr int symbolCount = 5000;
constexpr unsigned symbolSeed = 24;

// The section, its items and its image with the halved copies a server
// would make (down to below 64 pixels).
struct Scene {
  Stack stack;
  StackSlice* slice;
  std::vector<std::unique_ptr<Image>> images;
  std::vector<QPolygon> contours;
  std::vector<QPoint> symbols;

  Scene() {
    slice = &appendSlice(stack);
    Model& contourModel = appendModel(stack, MPrimitive::Polygon, "contours");
    for (int k = 0; k < contourCount; ++k) {
      const double cx = 400 + (k % 10) * 350;
      const double cy = 500 + (k / 10) * 700;
      const Vertices<int> circle = circlePixels(contourVertices, 160.0, cx, cy);
      addItem(contourModel, *slice, circle);
      QPolygon outline(contourVertices);
      for (int i = 0; i < contourVertices; ++i) outline[i] = QPoint(circle[i][0], circle[i][1]);
      contours.push_back(outline);
    }
    Model& pointModel = appendModel(stack, MPrimitive::Polypoint, "points");
    std::mt19937 random(symbolSeed);
    std::uniform_int_distribution<int> coordinate(0, imageSide - 1);
    Pixels points;
    for (int i = 0; i < symbolCount; ++i) {
      points.emplace_back(coordinate(random), coordinate(random));
      symbols.emplace_back(points.back().first, points.back().second);
    }
    addItem(pointModel, *slice, points);

    images.push_back(makeImage(imageSide, imageSide, 16,
                               [](int x, int y, int) { return (x * 16 + y * 3) & 0xffff; }));
    for (int side = imageSide / 2; 2 * side >= 64; side /= 2) {
      const Image& previous = *images.back();
      images.push_back(makeImage(side, side, 16, [&previous](int x, int y, int) {
        return reinterpret_cast<const unsigned short*>(previous.getPixels()[2 * y])[2 * x];
      }));
    }
  }
};

// Plain data, no Qt object: it may outlive the application object.
const Scene& scene() {
  static const Scene made;
  return made;
}

// The section canvas with its paint pass reachable: one repaint is the
// pass into the widget's framebuffer, finished; the composition into the
// window, the same for every canvas, is left out.
class MeasuredCanvas : public VDXSliceWidgetCanvas {
 public:
  using VDXSliceWidgetCanvas::VDXSliceWidgetCanvas;
  void paintOnce() {
    makeCurrent();
    paintGL();
    glFinish();
    doneCurrent();
  }
};

class MeasuredSliceWidget : public VDXSliceWidget {
 public:
  using VDXSliceWidget::VDXSliceWidget;

 protected:
  VDXImageWidgetCanvas* newCanvas() override { return new MeasuredCanvas(this); }
};

// The section view, shown at the canvas size with the grey-level window on.
struct View {
  MeasuredSliceWidget widget{nullptr};

  View() {
    registerVeldraMetaTypes();
    widget.initialize();
    std::vector<Image*> images;
    for (const auto& image : scene().images) images.push_back(image.get());
    canvas().setSlice(*scene().slice);
    handImages(canvas().getImageProxy(), images);
    showWithCanvasSize(widget, canvas(), canvasSize);
    // GL is set up once the window shows.
    if (!QTest::qWaitForWindowExposed(&widget)) failSetUp("the section view was never shown");
    canvas().setBlackAndWhite(0.1f, 0.6f);
  }
  MeasuredCanvas& canvas() {
    return dynamic_cast<MeasuredCanvas&>(widget.getMediator().getCanvas());
  }
};

// A bare GL surface of the canvas's size whose paintGL is the floor under
// test, measured as the canvas is.
class FloorSurface : public QOpenGLWidget {
 public:
  std::function<void()> paint;
  FloorSurface() {
    resize(canvasSize);
    show();
    if (!QTest::qWaitForWindowExposed(this)) failSetUp("the GL surface was never shown");
  }
  void paintOnce() {
    makeCurrent();
    paintGL();
    glFinish();
    doneCurrent();
  }

 protected:
  void paintGL() override {
    glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (paint) paint();
  }
};

void SliceCanvasRepaint(benchmark::State& state, bool bestFit, CanvasMode mode) {
  const auto view = setUpFixture<View>(state);
  if (!view) return;
  MeasuredCanvas& canvas = view->canvas();
  canvas.setMode(mode);
  if (bestFit) {
    canvas.setBestFitMode(true, true);
  } else {
    canvas.setBestFitMode(false, false);
    canvas.setZoomFactor(1.0f);
    canvas.setViewOrigin(zoomOneOrigin);
  }
  state.counters["zoom"] = canvas.getZoomFactor();
  for (auto _ : state) canvas.paintOnce();
}
BENCHMARK_CAPTURE(SliceCanvasRepaint, zoom1, false, CanvasMode::Allground)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SliceCanvasRepaint, bestFit, true, CanvasMode::Allground)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SliceCanvasRepaint, zoom1ImageOnly, false, CanvasMode::Background)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SliceCanvasRepaint, bestFitImageOnly, true, CanvasMode::Background)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SliceCanvasRepaint, zoom1ItemsOnly, false, CanvasMode::Foreground)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SliceCanvasRepaint, bestFitItemsOnly, true, CanvasMode::Foreground)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The visible block of the full image at zoom 1: 1920 x 1080 samples of a
// 4096-sample row, drawn at the canvas's top-left corner.
void DrawPixelsFloor(benchmark::State& state, bool window) {
  const Image& image = *scene().images.front();
  const auto surface = setUpFixture<FloorSurface>(state);
  if (!surface) return;
  surface->paint = [&image, window] {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, canvasSize.width(), -canvasSize.height(), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRasterPos2i(0, 0);
    glPixelZoom(1.0f, -1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, imageSide);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, zoomOneOrigin.x());
    glPixelStorei(GL_UNPACK_SKIP_ROWS, zoomOneOrigin.y());
    if (window) {
      for (const GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE})
        glPixelTransferf(scale, 2.0f);
      for (const GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS})
        glPixelTransferf(bias, -0.2f);
    }
    glDrawPixels(canvasSize.width(), canvasSize.height(), GL_LUMINANCE, GL_UNSIGNED_SHORT,
                 image.getData());
    for (const GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE})
      glPixelTransferf(scale, 1.0f);
    for (const GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS})
      glPixelTransferf(bias, 0.0f);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  };
  for (auto _ : state) surface->paintOnce();
}
BENCHMARK_CAPTURE(DrawPixelsFloor, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DrawPixelsFloor, greyLevelWindow, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same items with QPainter alone: the contours as one-pixel outlines
// and each point as a filled circle of radius 3 with its cross, in image
// coordinates at the canvas's zoom and origin, pens and brush set once.
void QPainterOverlayFloor(benchmark::State& state, bool bestFit) {
  const float zoom = bestFit ? 1080.0f / imageSide : 1.0f;
  const QPoint origin = bestFit ? QPoint(0, 0) : zoomOneOrigin;
  const auto surface = setUpFixture<FloorSurface>(state);
  if (!surface) return;
  surface->paint = [target = surface.get(), zoom, origin] {
    QPainter painter(target);
    painter.scale(zoom, zoom);
    painter.translate(-origin.x() + 0.5, -origin.y() + 0.5);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.setBrush(Qt::NoBrush);
    for (const QPolygon& outline : scene().contours) painter.drawPolygon(outline, Qt::OddEvenFill);
    painter.setPen(QPen(QColor(255, 0, 0), zoom >= 1.0f ? 1 : 0));
    painter.setBrush(QColor(128, 0, 0));
    for (const QPoint& p : scene().symbols) painter.drawEllipse(QRect(p.x() - 3, p.y() - 3, 6, 6));
    for (const QPoint& p : scene().symbols) {
      painter.drawLine(p.x() - 1, p.y(), p.x() + 1, p.y());
      painter.drawLine(p.x(), p.y() - 1, p.x(), p.y() + 1);
    }
  };
  state.counters["zoom"] = zoom;
  for (auto _ : state) surface->paintOnce();
}
BENCHMARK_CAPTURE(QPainterOverlayFloor, zoom1, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(QPainterOverlayFloor, bestFit, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
