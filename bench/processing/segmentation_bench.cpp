// Segmentation: 3-D thresholding beside a plain loop, and the snake's edge
// map (Deriche gradient and fine non-maximum suppression) at three scales,
// whose time must not depend on alpha.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "processing/derichegradient.h"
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

}  // namespace
