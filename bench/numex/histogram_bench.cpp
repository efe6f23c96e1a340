// Vector histograms against counting loops over the same data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "numex/numexvector.h"

namespace {

// This is ten million bytes. The float vector has one hundred million values, spread over 1000
// bins.
constexpr int kBytes = 10000000;
constexpr int kFloats = 100000000;
constexpr int kFloatBins = 1000;

const Vector<unsigned char>& bytes() {
  // The static local is built on the first call and then shared, so its generation is never timed
  // and both byte benchmarks read the same data.
  static const Vector<unsigned char> data = [] {
    Vector<unsigned char> v(static_cast<unsigned int>(kBytes));
    std::mt19937 random(2);
    std::uniform_int_distribution<int> value(0, 255);
    for (int i = 0; i < kBytes; ++i) v[i] = static_cast<unsigned char>(value(random));
    return v;
  }();
  return data;
}

const Vector<float>& floats() {
  static const Vector<float> data = [] {
    Vector<float> v(static_cast<unsigned int>(kFloats));
    std::mt19937 random(3);
    // Drawing from -10 to 1010 puts some values below bin 0 and some past bin 999, so the clamping
    // at both ends gets exercised.
    std::uniform_real_distribution<float> value(-10.0f, 1010.0f);
    for (int i = 0; i < kFloats; ++i) v[i] = value(random);
    return v;
  }();
  return data;
}

void VectorHistogramBytes(benchmark::State& state) {
  const Vector<unsigned char>& v = bytes();
  // With origin 0 and width 1, each of the 256 bins holds one byte value, the same as the counts
  // in the floor benchmark below.
  for (auto _ : state) benchmark::DoNotOptimize(v.histogram(0, 1, 256));
}
BENCHMARK(VectorHistogramBytes)->Unit(benchmark::kMillisecond);

void VectorHistogramBytesFloor(benchmark::State& state) {
  const Vector<unsigned char>& v = bytes();
  for (auto _ : state) {
    // The counts are allocated and zeroed inside the timed loop, just as a histogram returned by
    // value has to be.
    std::vector<unsigned int> counts(256, 0);
    for (int i = 0; i < kBytes; ++i) ++counts[v[i]];
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(VectorHistogramBytesFloor)->Unit(benchmark::kMillisecond);

void VectorHistogramFloats(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) benchmark::DoNotOptimize(v.histogram(0.0f, 1.0f, kFloatBins));
}
BENCHMARK(VectorHistogramFloats)->Unit(benchmark::kMillisecond);

// The bin as floor((x - origin) / width), clamped: not exact at the edges,
// but the cheapest placement there is.
void VectorHistogramFloatsFloor(benchmark::State& state) {
  const Vector<float>& v = floats();
  for (auto _ : state) {
    std::vector<unsigned int> counts(kFloatBins, 0);
    for (int i = 0; i < kFloats; ++i) {
      const float bin = std::floor(v[i]);
      // Values below 0 go to bin 0 and values from 999 up go to bin 999. For example, -3.2 floors
      // to -4 and goes to bin 0, 1005.7 goes to 999, and 42.9 goes to 42.
      const int k = bin < 0.0f ? 0 : bin >= kFloatBins - 1 ? kFloatBins - 1 : static_cast<int>(bin);
      ++counts[k];
    }
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(VectorHistogramFloatsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
