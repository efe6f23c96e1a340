// Separable smoothing of large volumes: the Gaussian cases of the speed
// notes and the comparison case, one thread.
#include <benchmark/benchmark.h>

#include "processing/gaussianfilter.h"
#include "rasterdata.h"

namespace {

// The comparison case: sigma 2 on 256^3 floats (reference 0.44 s).
void GaussianFloat256Sigma2(benchmark::State& state) {
  GaussianFilter<float> filter(2.0f);
  timeOnCopies(state, randomVolumeOf<float>(256, 256, 256),
               [&](VoxelMatrix<float>& v) { filter.apply(v); });
}
BENCHMARK(GaussianFloat256Sigma2)->UseManualTime()->Unit(benchmark::kMillisecond);

void GaussianDouble256x256x128(benchmark::State& state) {
  GaussianFilter<double> filter(static_cast<double>(state.range(0)));
  timeOnCopies(state, randomVolumeOf<double>(256, 256, 128),
               [&](VoxelMatrix<double>& v) { filter.apply(v); });
}
BENCHMARK(GaussianDouble256x256x128)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Floor: one multiplication per voxel and axis over contiguous rows.
void GaussianFloat256Floor(benchmark::State& state) {
  timeOnCopies(state, randomVolumeOf<float>(256, 256, 256), [](VoxelMatrix<float>& v) {
    for (int pass = 0; pass < 3; ++pass)
      for (int k = 0; k < 256; ++k)
        for (int i = 0; i < 256; ++i) {
          float* row = v[k][i].data();
          for (int j = 0; j < 256; ++j) row[j] *= 0.5f;
        }
  });
}
BENCHMARK(GaussianFloat256Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
