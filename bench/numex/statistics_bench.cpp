// Vector statistics over large vectors against plain loops over the same data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "numex/numexvector.h"

namespace {

// Each vector statistic is timed over ten million floats.
constexpr int kCount = 10000000;

const Vector<float>& floats() {
  // The data is built once on first use and shared by every benchmark here. It is normal with mean
  // 100 and standard deviation 15, seeded with 1.
  static const Vector<float> data = [] {
    Vector<float> v(static_cast<unsigned int>(kCount));
    std::mt19937 random(1);
    std::normal_distribution<float> value(100.0f, 15.0f);
    for (int i = 0; i < kCount; ++i) v[i] = value(random);
    return v;
  }();
  return data;
}

void VectorSum(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) benchmark::DoNotOptimize(v.sum());
}
BENCHMARK(VectorSum)->Unit(benchmark::kMillisecond);

void VectorSumFloor(benchmark::State& state) {
  const Vector<float>& v = floats();
  // std::accumulate adds in the type of its initial value, so 0.0f makes this a float sum.
  for (auto _ : state) benchmark::DoNotOptimize(std::accumulate(v.data(), v.data() + kCount, 0.0f));
}
BENCHMARK(VectorSumFloor)->Unit(benchmark::kMillisecond);

void VectorMean(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) benchmark::DoNotOptimize(v.mean());
}
BENCHMARK(VectorMean)->Unit(benchmark::kMillisecond);

void VectorMeanFloor(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) {
    // kCount is converted to float for the division, so the whole mean is computed in float.
    benchmark::DoNotOptimize(std::accumulate(v.data(), v.data() + kCount, 0.0f) / kCount);
  }
}
BENCHMARK(VectorMeanFloor)->Unit(benchmark::kMillisecond);

void VectorVariance(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) benchmark::DoNotOptimize(v.var());
}
BENCHMARK(VectorVariance)->Unit(benchmark::kMillisecond);

// Two passes in float: the mean, then the squared deviations.
void VectorVarianceFloor(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) {
    // The first pass finds the mean. The second pass below then sums the squared deviations from
    // it.
    const float mean = std::accumulate(v.data(), v.data() + kCount, 0.0f) / kCount;
    float s = 0.0f;
    for (int i = 0; i < kCount; ++i) s += (v[i] - mean) * (v[i] - mean);
    // Dividing by n, not n - 1, gives the population variance.
    benchmark::DoNotOptimize(s / kCount);
  }
}
BENCHMARK(VectorVarianceFloor)->Unit(benchmark::kMillisecond);

void VectorMedian(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) benchmark::DoNotOptimize(v.median());
}
BENCHMARK(VectorMedian)->Unit(benchmark::kMillisecond);

// A copy (the vector must stay unchanged) and std::nth_element on it.
void VectorMedianFloor(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) {
    // The copy is made inside the timed loop, so each iteration starts from unsorted data and the
    // copy counts in the time.
    std::vector<float> copy(v.data(), v.data() + kCount);
    // nth_element places at index 5000000 the value that full sorting would put there. With an
    // even count this is the upper of the two middle values, and no averaging is done.
    std::nth_element(copy.begin(), copy.begin() + kCount / 2, copy.end());
    benchmark::DoNotOptimize(copy[kCount / 2]);
  }
}
BENCHMARK(VectorMedianFloor)->Unit(benchmark::kMillisecond);

}  // namespace
