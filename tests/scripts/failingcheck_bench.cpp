// The benchmark program of the tests of bench.sh: its first benchmark fails
// its check the way the project's benchmarks report one, the second passes.
#include <benchmark/benchmark.h>

namespace {

void FailingCheck(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
  state.SkipWithError("the result was wrong");
}
BENCHMARK(FailingCheck)->Iterations(1);

void PassingCheck(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(PassingCheck)->Iterations(1);

}  // namespace
