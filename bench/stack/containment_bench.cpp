// Whether a contour model meets a point model: 200 sections, each with one
// contour of 1,000 vertices and 500 points around it (100,000 points),
// none inside, so every point is examined. Beside it the crossing count for
// every point without the bounding-box rejection, and the box test alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "geometry/curve.h"
#include "support/stackfixtures.h"

namespace {

constexpr int kSections = 200;
constexpr int kContour = 1000;
constexpr int kPoints = 500;

struct Models {
  Stack stack;
  Model* contours = nullptr;
  Model* points = nullptr;
};

// Points uniform over a 2,000-pixel square, those inside the circle of
// radius 400 about (1000, 1000) drawn again; about a tenth fall in the
// circle's bounding box.
const Models& models() {
  static const std::unique_ptr<Models> made = [] {
    auto m = std::make_unique<Models>();
    m->contours = &appendModel(m->stack, MPrimitive::Polygon, "contours");
    m->points = &appendModel(m->stack, MPrimitive::Polypoint, "points");
    std::mt19937 engine(7);
    std::uniform_int_distribution<int> coordinate(0, 2000);
    const Vertices<int> circle = circlePixels(kContour, 400, 1000, 1000);
    const Curve<int> contour(circle, false);
    for (int s = 0; s < kSections; ++s) {
      StackSlice& slice = appendSlice(m->stack);
      addItem(*m->contours, slice, circle);
      Vertices<int> points(2, kPoints, 0, 0);
      for (int k = 0; k < kPoints; ++k) {
        do {
          points[k] = Vector<int>{coordinate(engine), coordinate(engine)};
        } while (contour.contains(points[k], 0, 1));
      }
      addItem(*m->points, slice, points);
    }
    return m;
  }();
  return *made;
}

void partiallyContains(benchmark::State& state) {
  const Models& m = models();
  for (auto _ : state) benchmark::DoNotOptimize(m.contours->partiallyContains(*m.points));
}
BENCHMARK(partiallyContains)->Unit(benchmark::kMillisecond);

// The reference: the crossing count of every point against its section's
// contour.
void partiallyContainsEveryPoint(benchmark::State& state) {
  const Models& m = models();
  for (auto _ : state) {
    bool met = false;
    for (int s = 0; s < kSections; ++s) {
      const Curve<int> contour(m.contours->getItem(s)->getVertices(), false);
      const Vertices<int>& points = m.points->getItem(s)->getVertices();
      for (int k = 0; k < points.getNumVertices(); ++k) met |= contour.contains(points[k], 0, 1);
    }
    benchmark::DoNotOptimize(met);
  }
}
BENCHMARK(partiallyContainsEveryPoint)->Unit(benchmark::kMillisecond);

// The floor: each contour's box and the box test of every point.
void partiallyContainsFloor(benchmark::State& state) {
  const Models& m = models();
  for (auto _ : state) {
    int inBox = 0;
    for (int s = 0; s < kSections; ++s) {
      const BoundingBox<int> box = m.contours->getItem(s)->getVertices().boundingBox();
      const Vertices<int>& points = m.points->getItem(s)->getVertices();
      for (int k = 0; k < points.getNumVertices(); ++k) inBox += box.contains(points[k]);
    }
    benchmark::DoNotOptimize(inBox);
  }
}
BENCHMARK(partiallyContainsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
