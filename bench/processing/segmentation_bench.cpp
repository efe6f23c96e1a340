// Segmentation: 3-D thresholding beside a plain loop, the boundary walk
// around a large disc and from a start whose walk cannot close, the snake's
// edge map (Deriche gradient and fine non-maximum suppression) at three
// scales, whose time must not depend on alpha, and snake steps on a noisy
// ellipse.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "foundation/progressmonitor.h"
#include "processing/derichegradient.h"
#include "processing/snakedriver.h"
#include "processing/thresholding.h"

namespace {

const VoxelMatrix<double>& noisyVolume() {
  static const VoxelMatrix<double> volume = [] {
    VoxelMatrix<double> v(512, 512, 100);
    std::mt19937 random(1);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int k = 0; k < 100; ++k)
      for (int i = 0; i < 512; ++i)
        for (int j = 0; j < 512; ++j) v(i, j, k) = value(random);
    return v;
  }();
  return volume;
}

void Threshold3D(benchmark::State& state) {
  Thresholding<double> t;
  t.setThreshold(0.5);
  t.setForeground(1);
  VoxelMatrix<double> v = noisyVolume();
  for (auto _ : state) {
    state.PauseTiming();
    v = noisyVolume();
    state.ResumeTiming();
    t.apply(v);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Threshold3D)->Unit(benchmark::kMillisecond);

// The same decisions in a plain loop over rows: the memory-bound floor.
void Threshold3DFloor(benchmark::State& state) {
  VoxelMatrix<double> v = noisyVolume();
  for (auto _ : state) {
    state.PauseTiming();
    v = noisyVolume();
    state.ResumeTiming();
    for (int k = 0; k < 100; ++k)
      for (int i = 0; i < 512; ++i) {
        double* row = v[k][i].data();
        for (int j = 0; j < 512; ++j) row[j] = row[j] < 0.5 ? 0.0 : 1.0;
      }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Threshold3DFloor)->Unit(benchmark::kMillisecond);

// The outlines the thresholding tool traces in, on a 4000 x 4000 section:
// a disc of radius 1900 (about 10,700 boundary pixels) and the 7 x 7
// square at rows and columns 97 to 103, both binarised with the dark side
// as foreground and reduced to their outlines.
const PixelMatrix<int>& outlinedSection() {
  static const PixelMatrix<int> outlined = [] {
    PixelMatrix<int> m(4000, 4000);
    for (int i = 0; i < 4000; ++i)
      for (int j = 0; j < 4000; ++j) {
        const bool disc = std::hypot(i - 2000.0, j - 2000.0) <= 1900.0;
        const bool square = i >= 97 && i <= 103 && j >= 97 && j <= 103;
        m(i, j) = disc || square ? 40 : 200;
      }
    Thresholding<int> t;
    t.setThreshold(100);
    t.setForegroundIsAbove(false);
    t.apply(m);
    t.contours(m);
    return m;
  }();
  return outlined;
}

// The disc's outline from its leftmost pixel on the middle row: the walk
// closes. Its time per boundary pixel is the cost of each step.
void TraceClosingOutline(benchmark::State& state) {
  const PixelMatrix<int>& m = outlinedSection();
  int column = 0;
  while (m(2000, column) != 255) ++column;
  Thresholding<int> t;
  int vertices = 0;
  for (auto _ : state) {
    Curve<int> outline(2, 0, 100, 100, false);
    if (!t.extractCurve(outline, 2000, column, m, 0)) state.SkipWithError("the walk did not close");
    vertices = outline.getNumVertices();
  }
  state.counters["vertices"] = vertices;
}
BENCHMARK(TraceClosingOutline)->Unit(benchmark::kMicrosecond);

// The square's top-right outline pixel, whose left neighbour is foreground:
// the walk circles the square without meeting its start again, and must
// stop in time proportional to the square's outline, not the section.
void TraceThatCannotClose(benchmark::State& state) {
  const PixelMatrix<int>& m = outlinedSection();
  Thresholding<int> t;
  for (auto _ : state) {
    Curve<int> outline(2, 0, 100, 100, false);
    if (t.extractCurve(outline, 97, 103, m, 0)) state.SkipWithError("the walk closed");
  }
}
BENCHMARK(TraceThatCannotClose)->Unit(benchmark::kMicrosecond);

// A noisy image of a bright ellipse, as the snake sees a section.
PixelMatrix<float> section(int size) {
  PixelMatrix<float> m(size, size);
  std::mt19937 random(2);
  std::normal_distribution<float> noise(0.0f, 10.0f);
  const double c = size / 2.0;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      const double u = (i - c) / (0.35 * size);
      const double v = (j - c) / (0.25 * size);
      m(i, j) = (u * u + v * v < 1 ? 150.0f : 60.0f) + noise(random);
    }
  return m;
}

// hGradient and vGradient of the section, then the fine suppression: the
// edge map of the snake.
void EdgeMap(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const float alpha = static_cast<float>(state.range(1)) / 10.0f;
  const PixelMatrix<float> image = section(size);
  for (auto _ : state) {
    DericheGradient<float> d(alpha);
    PixelMatrix<float> edges(image);
    d.hGradient(edges);
    PixelMatrix<float> v(image);
    d.vGradient(v);
    GradientOperator<float>::fineNonmaxSuppression(edges, v);
    benchmark::DoNotOptimize(edges(size / 2, size / 2));
  }
}
BENCHMARK(EdgeMap)
    ->ArgsProduct({{2048, 4096}, {5, 10, 20}})
    ->ArgNames({"size", "alpha10"})
    ->Unit(benchmark::kMillisecond);

// The snake on the 2048^2 noisy ellipse (axes 717 and 512 pixels, about
// 3,900 pixels of outline), started on a circle 60 pixels outside it, with
// the search distance 50: the time of one step.
struct EllipseSnake {
  PixelMatrix<float> image = section(2048);
  Snake<float, float> snake;

  EllipseSnake() {
    SnakeConfig config;
    config.setGradThreshold(7.0f);
    config.setDistance(50);
    config.setRegMax(2.5f);
    snake.setPixelMatrix(image);
    snake.setConfig(config, true);
    Curve<float> start(2, 400, 0, 0, false);
    for (int n = 0; n < 400; ++n) {
      const double a = 2 * M_PI * n / 400;
      start[n][0] = static_cast<float>(1024 + (0.25 * 2048 + 60) * std::cos(a));
      start[n][1] = static_cast<float>(1024 + (0.35 * 2048 + 60) * std::sin(a));
    }
    snake.setCurve(start);
    snake.init();
  }
};

void SnakeStep(benchmark::State& state) {
  EllipseSnake e;
  for (auto _ : state) e.snake.runStep();
  state.counters["vertices"] = e.snake.getCurve().getNumVertices();
}
BENCHMARK(SnakeStep)->Unit(benchmark::kMillisecond);

// Counts the steps a driver reports.
struct StepCounter : ProgressMonitor {
  void subjectProgressed(unsigned int step, unsigned int) override { steps = step; }
  unsigned int steps = 0;
};

// From the start to convergence (the edge map included).
void SnakeToConvergence(benchmark::State& state) {
  StepCounter counter;
  bool converged = false;
  for (auto _ : state) {
    EllipseSnake e;
    SnakeDriver<float, float> driver;
    driver.addMonitor(counter);
    converged = driver.run(e.snake, 5000);
    benchmark::DoNotOptimize(converged);
  }
  state.counters["converged"] = converged;
  state.counters["steps"] = counter.steps;
}
BENCHMARK(SnakeToConvergence)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
