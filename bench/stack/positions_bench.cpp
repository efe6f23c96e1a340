// Section depths and reconstruction maps of a stack of 2,000 sections, all
// relative or every tenth absolute: the one-pass resolution beside the
// section-by-section queries, the recursion as written out plainly (each
// step looking its section up in the stack) and a plain prefix sum.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "stack/stackreconstruction.h"
#include "support/stackfixtures.h"

namespace {

constexpr int kSections = 2000;

// The argument is 0 for all relative sections, k for every k-th absolute.
const Stack& stackOf(int everyAbsolute) {
  static std::unique_ptr<Stack> stacks[11];
  std::unique_ptr<Stack>& stack = stacks[everyAbsolute];
  if (!stack) {
    stack = std::make_unique<Stack>();
    stack->setDefaultSliceSpacing(0.7f);
    const SizedImageSource source(1024, 768);
    for (int i = 0; i < kSections; ++i) {
      StackSlice& s = appendSlice(*stack, &source, 0.3f, 0.3f);
      if (everyAbsolute > 0 && i % everyAbsolute == 0) {
        s.setAbsolutePosition(1.1f * i);
      } else if (i % 3 == 0) {
        s.setRelativePosition(0.5f);
      }
      Registration r;
      r.setHorShift(i % 7 - 3);
      r.setRotationAngle(0.1f * (i % 5));
      s.setRegistration(r);
    }
  }
  return *stack;
}

void resolvePositions(benchmark::State& state) {
  const Stack& stack = stackOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(stack.resolvePositions());
}
BENCHMARK(resolvePositions)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// Every section asked on its own: O(n) each.
void positionsOneByOne(benchmark::State& state) {
  const Stack& stack = stackOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kSections; ++i)
      benchmark::DoNotOptimize(stack.getSlice(i)->getAbsolutePosition());
  }
}
BENCHMARK(positionsOneByOne)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// The recursion as the definition reads: each step finds its section's
// index in the stack, O(n^2) per section.
float recursiveDepth(const Stack& stack, const StackSlice& s) {
  if (!s.useRelativePosition()) return s.getAbsolutePosition();
  const int i = stack.findSlice(s);
  if (i == 0) return 0.0f;
  return recursiveDepth(stack, *stack.getSlice(i - 1)) + s.getRelativePosition();
}

void positionsRecursive(benchmark::State& state) {
  const Stack& stack = stackOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kSections; ++i)
      benchmark::DoNotOptimize(recursiveDepth(stack, *stack.getSlice(i)));
  }
}
BENCHMARK(positionsRecursive)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(positionsRecursive)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: a prefix sum over 2,000 floats.
void positionsFloor(benchmark::State& state) {
  std::vector<float> spacing(kSections, 0.7f);
  std::vector<float> depth(kSections);
  for (auto _ : state) {
    float z = 0.0f;
    for (int i = 0; i < kSections; ++i) depth[i] = z = z + spacing[i];
    benchmark::DoNotOptimize(depth.data());
  }
}
BENCHMARK(positionsFloor)->Unit(benchmark::kMicrosecond);

void computeMaps(benchmark::State& state) {
  const Stack& stack = stackOf(static_cast<int>(state.range(0)));
  StackReconstruction<float> maps;
  maps.setStack(stack);
  for (auto _ : state) {
    maps.computeMaps();
    benchmark::DoNotOptimize(maps.getMaps()[kSections - 1][2]);
  }
}
BENCHMARK(computeMaps)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// The floor of the maps: one sine and cosine per section and the six
// entries, from plain arrays.
void computeMapsFloor(benchmark::State& state) {
  std::vector<float> angle(kSections, 0.2f);
  std::vector<float> rows(6 * kSections);
  for (auto _ : state) {
    float theta = 0.0f;
    for (int i = 0; i < kSections; ++i) {
      theta -= angle[i] * 3.14159265f / 180.0f;
      const float s = std::sin(theta);
      const float c = std::cos(theta);
      float* row = &rows[6 * i];
      row[0] = 0.3f * c;
      row[1] = 0.3f * s;
      row[2] = -153.6f * c - 115.2f * s;
      row[3] = 0.3f * s;
      row[4] = -0.3f * c;
      row[5] = -153.6f * s + 115.2f * c;
    }
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(computeMapsFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
