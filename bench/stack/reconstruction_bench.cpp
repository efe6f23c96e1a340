// Reconstruction of a model of 500 sections x 2 contours of 1,000 vertices
// into a curve stack, and the morphometry of a model of 500 sections x 1
// contour of 1,000 vertices (two contours per section would have no single
// surface and stop early). Beside them: the arithmetic of the maps alone
// into a flat array, the vertex store of a million vertices, and the
// morphometry's tiling alone on a ready curve stack.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "geometry/curvestack.h"
#include "geometry/curvestacktriangulation.h"
#include "stack/modelmorphometry.h"
#include "stack/stackreconstruction.h"
#include "support/stackfixtures.h"

namespace {

constexpr int kSections = 500;
constexpr int kVertices = 1000;

struct Models {
  Stack stack;
  Model* pairs = nullptr;
  Model* singles = nullptr;
};

// Circles of 300 and 100 pixels about the centre of 1024 x 1024 sections
// of 0.5 pixel units, 2 units apart, each turned a little on the one
// before.
const Models& models() {
  static const std::unique_ptr<Models> made = [] {
    auto m = std::make_unique<Models>();
    m->stack.setDefaultSliceSpacing(2.0f);
    m->pairs = &appendModel(m->stack, MPrimitive::Polygon, "pairs");
    m->singles = &appendModel(m->stack, MPrimitive::Polygon, "singles");
    const SizedImageSource source(1024, 1024);
    const Vertices<int> outer = circlePixels(kVertices, 300, 512, 512);
    const Vertices<int> inner = circlePixels(kVertices, 100, 512, 512);
    for (int i = 0; i < kSections; ++i) {
      StackSlice& slice = appendSlice(m->stack, &source, 0.5f, 0.5f);
      Registration r;
      r.setRotationAngle(0.25f);
      r.setHorShift(i % 3 - 1);
      slice.setRegistration(r);
      addItem(*m->pairs, slice, outer);
      addItem(*m->pairs, slice, inner);
      addItem(*m->singles, slice, outer);
    }
    return m;
  }();
  return *made;
}

void reconstructModel(benchmark::State& state) {
  const Models& m = models();
  const StackReconstruction<float> reconstruction(m.stack);
  for (auto _ : state) {
    const std::unique_ptr<VertexStack<float>> shape = reconstruction.apply(*m.pairs);
    benchmark::DoNotOptimize(shape->getNumVertices());
  }
}
BENCHMARK(reconstructModel)->Unit(benchmark::kMillisecond);

// The floor: the six multiply-adds per vertex into a flat array.
void reconstructModelFloor(benchmark::State& state) {
  const Models& m = models();
  const StackReconstruction<float> reconstruction(m.stack);
  std::vector<float> out(3 * 2 * kSections * kVertices);
  for (auto _ : state) {
    float* p = out.data();
    for (int i = 0; i < kSections; ++i) {
      const Vector<float>& r = reconstruction.getMaps()[i];
      const float z = reconstruction.getZMap()[i];
      const StackSlice& slice = *m.stack.getSlice(i);
      for (int k = 0; k < 2; ++k) {
        const Vertices<int>& pixels = slice.getItem(k)->getVertices();
        for (int j = 0; j < kVertices; ++j) {
          const float x = float(pixels[j][0]);
          const float y = float(pixels[j][1]);
          *p++ = r[0] * x + r[1] * y + r[2];
          *p++ = r[3] * x + r[4] * y + r[5];
          *p++ = z;
        }
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(reconstructModelFloor)->Unit(benchmark::kMillisecond);

// What Veldra's vertex storage costs for the same million vertices: one
// store, every vertex its own small vector.
void vertexStoreOfAMillion(benchmark::State& state) {
  for (auto _ : state) {
    VertexServer<float> server(3, 2 * kSections * kVertices, 0, 0);
    benchmark::DoNotOptimize(server[0].data());
  }
}
BENCHMARK(vertexStoreOfAMillion)->Unit(benchmark::kMillisecond);

void morphometry(benchmark::State& state) {
  const Models& m = models();
  ModelMorphometry morphometry;
  morphometry.setModel(*m.singles);
  for (auto _ : state) {
    morphometry.run();
    benchmark::DoNotOptimize(morphometry.getVolume());
  }
  state.counters["area"] = morphometry.getArea();
  state.counters["volume"] = morphometry.getVolume();
}
BENCHMARK(morphometry)->Unit(benchmark::kMillisecond);

// The two-contour model: not a single surface, found after the
// reconstruction.
void morphometryBranching(benchmark::State& state) {
  const Models& m = models();
  ModelMorphometry morphometry;
  morphometry.setModel(*m.pairs);
  for (auto _ : state) {
    morphometry.run();
    benchmark::DoNotOptimize(morphometry.getArea());
  }
}
BENCHMARK(morphometryBranching)->Unit(benchmark::kMillisecond);

// The part of the morphometry no stack code does: the tiling of the ready
// curve stack and its area.
void morphometryTilingFloor(benchmark::State& state) {
  const Models& m = models();
  const StackReconstruction<double> reconstruction(m.stack);
  const std::unique_ptr<VertexStack<double>> shape = reconstruction.apply(*m.singles);
  const auto& contours = dynamic_cast<const CurveStack<double>&>(*shape);
  for (auto _ : state) {
    CurveStackTriangulation<double> tiling(contours, 2);
    benchmark::DoNotOptimize(tiling.getTriMesh().area());
  }
}
BENCHMARK(morphometryTilingFloor)->Unit(benchmark::kMillisecond);

}  // namespace
