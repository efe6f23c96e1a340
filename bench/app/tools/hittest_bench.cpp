// One click of the selection tool on a section of 200 contours of 2,000
// vertices at zoom 0.25 (a tolerance of 14 pixels), sent through the
// editor canvas's filters as the window system would: beside it, its
// floor, the same point-to-segment test run over the same 400,000
// segments held in plain arrays. A click between the contours reaches
// none and tests every segment; a click on a contour inverts its selection
// and announces it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <cstdint>
#include <vector>

#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/views/vdxsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "support/stackfixtures.h"
#include "support/viewtesting.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kVertices = 2000;
// Circles about (325 + 650 i, 325 + 650 j), their vertices about one pixel
// apart, as a traced outline has them, on a section of 13,000 x 6,500
// pixels.
constexpr double kRadius = 320.0;
constexpr int kSpacing = 650;
constexpr float kZoom = 0.25f;
// 10 pixels preferred + trunc(1 / 0.25).
constexpr int kTolerance = 14;
// Canvas points: (162, 162) is pixel (648, 648), 139 pixels from four
// circles; (161, 81) is pixel (644, 324), on the first circle's right side.
constexpr QPoint kBetween(162, 162);
constexpr QPoint kOnContour(161, 81);

struct Scene {
  Stack stack;
  StackSlice* slice;
  std::vector<int> xs;
  std::vector<int> ys;

  Scene() {
    slice = &appendSlice(stack);
    Model& contours = appendModel(stack, MPrimitive::Polygon, "contours");
    for (int j = 0; j < kRows; ++j)
      for (int i = 0; i < kColumns; ++i) {
        const Vertices<int> circle =
            circlePixels(kVertices, kRadius, 325.0 + kSpacing * i, 325.0 + kSpacing * j);
        addItem(contours, *slice, circle);
        for (int k = 0; k < kVertices; ++k) {
          xs.push_back(circle[k][0]);
          ys.push_back(circle[k][1]);
        }
      }
  }
};

void press(QWidget& canvas, QPoint at, QEvent::Type type) {
  QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&canvas, &event);
}

void SelectionClick(benchmark::State& state, QPoint at) {
  Scene scene;
  // Only its size matters to a click.
  const auto image = std::make_unique<Image>(kColumns * kSpacing, kRows * kSpacing, 8);
  VDXSliceEditWidget editor(nullptr);
  editor.setToolMaker(sliceEditToolMaker({}));
  editor.initialize();
  VDXSliceEditWidgetCanvas& canvas = editor.getMediator().getCanvas();
  canvas.setSlice(*scene.slice);
  handImages(canvas.getImageProxy(), {image.get()});
  canvas.setBestFitMode(false, true);
  canvas.setZoomFactor(kZoom);
  for (QObject* const child : editor.getMediator().children())
    if (auto* const selection = dynamic_cast<VDXSliceEditWidgetMediatorSelectionDelegate*>(child))
      selection->activate();
  for (auto _ : state) {
    press(canvas, at, QEvent::MouseButtonPress);
    press(canvas, at, QEvent::MouseButtonRelease);
  }
  state.counters["segments"] = static_cast<double>(scene.xs.size());
}
BENCHMARK_CAPTURE(SelectionClick, betweenContours, kBetween)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectionClick, onAContour, kOnContour)->Unit(benchmark::kMillisecond);

// The same test of a point against each closed contour's segments, the
// closing one first, as far as the first one within reach: 64-bit products,
// the distance to the line where the foot falls inside the segment, else to
// its ends.
void HitTestFloor(benchmark::State& state, QPoint at) {
  const Scene scene;
  const std::int64_t px = at.x() * 4;
  const std::int64_t py = at.y() * 4;
  const std::int64_t r2 = std::int64_t(kTolerance) * kTolerance;
  for (auto _ : state) {
    int hits = 0;
    for (std::size_t start = 0; start < scene.xs.size(); start += kVertices) {
      for (int k = 0; k < kVertices; ++k) {
        const std::size_t a = start + (k == 0 ? kVertices - 1 : k - 1);
        const std::size_t b = start + k;
        const std::int64_t dx = scene.xs[b] - scene.xs[a];
        const std::int64_t dy = scene.ys[b] - scene.ys[a];
        const std::int64_t qx = px - scene.xs[a];
        const std::int64_t qy = py - scene.ys[a];
        const std::int64_t dot = dx * qx + dy * qy;
        const std::int64_t length2 = dx * dx + dy * dy;
        bool near = false;
        if (0 < dot && dot < length2) {
          const std::int64_t cross = dx * qy - dy * qx;
          near = static_cast<long double>(r2) >=
                 static_cast<long double>(cross) * (static_cast<long double>(cross) / length2);
        }
        const std::int64_t ex = px - scene.xs[b];
        const std::int64_t ey = py - scene.ys[b];
        near = near || qx * qx + qy * qy <= r2 || ex * ex + ey * ey <= r2;
        if (near) {
          ++hits;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK_CAPTURE(HitTestFloor, betweenContours, kBetween)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HitTestFloor, onAContour, kOnContour)->Unit(benchmark::kMillisecond);

}  // namespace
