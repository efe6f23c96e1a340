// The benchmark program of the tests of bench.sh: its first benchmark fails
// its check the way the project's benchmarks report one, the second cannot
// set up its fixture, the third passes.
#include <benchmark/benchmark.h>

#include "support/benchmarksetup.h"

namespace {

void FailingCheck(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
  state.SkipWithError("the result was wrong");
}
BENCHMARK(FailingCheck)->Iterations(1);

struct UnshownWindow {
  UnshownWindow() { failSetUp("the window was never shown"); }
};

void FailingSetUp(benchmark::State& state) {
  const auto window = setUpFixture<UnshownWindow>(state);
  if (!window) return;
  for (auto _ : state) benchmark::DoNotOptimize(window.get());
}
BENCHMARK(FailingSetUp)->Iterations(1);

void PassingCheck(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(PassingCheck)->Iterations(1);

}  // namespace
