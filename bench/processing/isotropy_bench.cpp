// The isotropy filter on double volumes, one thread: the cases of the
// speed notes (the running sums cost (2h + 1)^2 per voxel).
#include <benchmark/benchmark.h>

#include "processing/isotropyfilter.h"
#include "rasterdata.h"

namespace {

void isotropy(benchmark::State& state, int s1, int s2, int s3) {
  IsotropyFilter<double> filter;
  filter.setHalfSize(static_cast<unsigned int>(state.range(0)));
  timeOnCopies(state, randomVolumeOf<double>(s1, s2, s3),
               [&](VoxelMatrix<double>& v) { filter.apply(v); });
}

void IsotropyDouble256x256x64(benchmark::State& state) { isotropy(state, 256, 256, 64); }
BENCHMARK(IsotropyDouble256x256x64)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void IsotropyDouble512x512x100(benchmark::State& state) { isotropy(state, 512, 512, 100); }
BENCHMARK(IsotropyDouble512x512x100)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
