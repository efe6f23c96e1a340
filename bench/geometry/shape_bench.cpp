// Benchmarks of the shape base: the exhaustive searches, the rigid fit, the
// principal-axes transform, the in-place transforms and the shape text
// files, with the memory a loaded stack of empty curves holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "geometry/vertexstack.h"
#include "geometry/vertices.h"
#include "numex/numexsquarematrix.h"
#include "support/heapbytes.h"
#include "support/randompoints.h"

namespace {

// n uniform points of the unit cube, from a fixed seed.
Vertices<float> randomList(int n, int dimension, unsigned seed) {
  std::mt19937 engine(seed);
  return randomPointList<float>(engine, n, dimension, 0, 1, Coordinates::Real);
}

// A stack of `height` noisy circles of `width` vertices, one per level.
VertexStack<float> circleStack(int height, int width, int dimension) {
  std::mt19937 engine(7);
  std::normal_distribution<float> noise(0.0f, 0.01f);
  VertexStack<float> stack(dimension, height, width, 0, 0);
  for (int l = 0; l < height; ++l) {
    for (int j = 0; j < width; ++j) {
      const float angle =
          6.2831853f * static_cast<float>((j + l) % width) / static_cast<float>(width);
      Vector<float>& v = stack[l][j];
      v[0] = std::cos(angle) + noise(engine);
      v[1] = std::sin(angle) + noise(engine);
      if (dimension == 3) v[2] = static_cast<float>(l);
    }
  }
  return stack;
}

SquareMatrix<float> rotation() {
  SquareMatrix<float> r(3);
  r.setZeros();
  r(0, 0) = 0.6f;
  r(0, 1) = -0.8f;
  r(1, 0) = 0.8f;
  r(1, 1) = 0.6f;
  r(2, 2) = 1.0f;
  return r;
}

std::string benchFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("veldra-bench-" + name)).string();
}

void nearestNeighborsBruteForce(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Vertices<float> a = randomList(n, 3, 1);
  const Vertices<float> b = randomList(n, 3, 2);
  for (auto _ : state) benchmark::DoNotOptimize(a.nearestNeighbors(b));
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(nearestNeighborsBruteForce)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void closestPointMap2D(benchmark::State& state) {
  const Vertices<float> a = randomList(2000, 2, 3);
  const Vertices<float> b = randomList(2000, 2, 4);
  for (auto _ : state) benchmark::DoNotOptimize(a.closestPointMap(b));
}
BENCHMARK(closestPointMap2D)->Unit(benchmark::kMillisecond);

void rigidFit(benchmark::State& state) {
  const Vertices<float> a = randomList(10000, 3, 5);
  Vertices<float> b(a);
  b.detach();
  b.multiply(rotation());
  Vector<float> t;
  SquareMatrix<float> r;
  for (auto _ : state) {
    a.computeLSRegistration(t, r, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(rigidFit)->Unit(benchmark::kMillisecond);

void principalAxesTransform(benchmark::State& state) {
  const Vertices<float> a = randomList(1000000, 3, 6);
  Vector<float> t;
  SquareMatrix<float> r;
  for (auto _ : state) {
    a.computePAT(t, r);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(principalAxesTransform)->Unit(benchmark::kMillisecond);

// One translation and one 3 x 3 linear map per iteration, on the shape the
// factory makes.
template <class Factory>
void translateAndMultiply(benchmark::State& state, Factory make) {
  auto shape = make();
  const Vector<float> shift{0.5f, -0.5f, 1.0f};
  const SquareMatrix<float> r = rotation();
  for (auto _ : state) {
    shape.translate(shift);
    shape.multiply(r);
  }
}
BENCHMARK_CAPTURE(translateAndMultiply, list1M, [] {
  return randomList(1000000, 3, 7);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(translateAndMultiply, stack1000x1000, [] {
  return circleStack(1000, 1000, 3);
})->Unit(benchmark::kMillisecond);

void saveList(benchmark::State& state) {
  const Vertices<float> a = randomList(1000000, 3, 8);
  const std::string file = benchFile("list.vx");
  for (auto _ : state) a.save(file, true);
  std::remove(file.c_str());
}
BENCHMARK(saveList)->Unit(benchmark::kMillisecond);

void loadList(benchmark::State& state) {
  const std::string file = benchFile("list.vx");
  randomList(1000000, 3, 8).save(file, true);
  for (auto _ : state) {
    const Vertices<float> loaded(file);
    benchmark::DoNotOptimize(loaded.getSize());
  }
  std::remove(file.c_str());
}
BENCHMARK(loadList)->Unit(benchmark::kMillisecond);

void saveAndLoadStack(benchmark::State& state) {
  const VertexStack<float> stack = circleStack(1000, 1000, 3);
  const std::string file = benchFile("stack.vs");
  for (auto _ : state) {
    stack.save(file, true);
    const VertexStack<float> loaded(file);
    benchmark::DoNotOptimize(loaded.getSize());
  }
  std::remove(file.c_str());
}
BENCHMARK(saveAndLoadStack)->Unit(benchmark::kMillisecond);

// The first level holds one vertex, so the server would grow one vertex at
// a time if it followed the file level by level.
void loadStackWithASmallFirstLevel(benchmark::State& state) {
  VertexStack<float> stack = circleStack(1000, 1000, 3);
  stack[0].setSize(1, false);
  const std::string file = benchFile("growing.vs");
  stack.save(file, true);
  for (auto _ : state) {
    const VertexStack<float> loaded(file);
    benchmark::DoNotOptimize(loaded.getSize());
  }
  std::remove(file.c_str());
}
BENCHMARK(loadStackWithASmallFirstLevel)->Unit(benchmark::kMillisecond);

// A curve stack file of a million empty curves ("# 0" lines of 4 bytes,
// each a level of its own), loaded through the shape file constructor
// table, with the heap bytes the loaded stack holds per empty curve.
void loadEmptyCurves(benchmark::State& state) {
  constexpr int kCurves = 1000000;
  const std::string file = benchFile("empty.cs");
  {
    std::FILE* out = std::fopen(file.c_str(), "w");
    std::fprintf(out, "# 2\n# 3\n# %d\n", kCurves);
    for (int l = 0; l < kCurves; ++l) std::fputs("# 0\n", out);
    std::fclose(out);
  }
  double bytes = 0;
  for (auto _ : state) {
    const double before = heapBytes();
    const std::unique_ptr<Shape<float>> loaded = Shape<float>::loadFile(file);
    state.PauseTiming();
    bytes = heapBytes() - before;
    benchmark::DoNotOptimize(loaded->getNumVertices());
    state.ResumeTiming();
  }
  state.counters["bytes_per_curve"] = bytes / kCurves;
  state.SetItemsProcessed(state.iterations() * kCurves);
  std::remove(file.c_str());
}
BENCHMARK(loadEmptyCurves)->Unit(benchmark::kMillisecond)->Iterations(3);

void matchConsecutiveLevels(benchmark::State& state) {
  VertexStack<float> stack = circleStack(500, 1000, 2);
  for (auto _ : state)
    for (int l = 1; l < stack.getHeight(); ++l) stack[l].match(stack[l - 1]);
}
BENCHMARK(matchConsecutiveLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
