// The isotropy filter on double volumes: the cases of the speed notes (the
// running sums cost (2h + 1)^2 per voxel), on one worker thread (the floor
// the threaded lines are measured against, and the landed one-thread form)
// and on eight.
#include <benchmark/benchmark.h>

#include "processing/isotropyfilter.h"
#include "processing/workerthreads.h"
#include "rasterdata.h"

namespace {

// state.range(0) is the half size, state.range(1) the worker threads.
void isotropy(benchmark::State& state, int s1, int s2, int s3) {
  IsotropyFilter<double> filter;
  filter.setHalfSize(static_cast<unsigned int>(state.range(0)));
  WorkerThreads::setCount(static_cast<int>(state.range(1)));
  timeOnCopies(state, randomVolumeOf<double>(s1, s2, s3),
               [&](VoxelMatrix<double>& v) { filter.apply(v); });
  WorkerThreads::setCount(0);
}

void IsotropyDouble256x256x64(benchmark::State& state) { isotropy(state, 256, 256, 64); }
BENCHMARK(IsotropyDouble256x256x64)
    ->ArgsProduct({{1, 4, 8}, {1, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void IsotropyDouble512x512x100(benchmark::State& state) { isotropy(state, 512, 512, 100); }
BENCHMARK(IsotropyDouble512x512x100)
    ->ArgsProduct({{8}, {1, 8}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
