// Vector correlation and convolution against straight loops over the same data.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "numex/numexvector.h"

namespace {

template <class T>
Vector<T> randomVector(int n, unsigned int seed) {
  Vector<T> v(static_cast<unsigned int>(n));
  std::mt19937 random(seed);
  // The draws fall in [-1, 1). A given seed always yields the same vector, which lets a benchmark
  // and its floor run on identical data.
  std::uniform_real_distribution<T> value(-1, 1);
  for (int i = 0; i < n; ++i) v[i] = value(random);
  return v;
}

// The interior of a correlation as a straight double loop: for each output,
// the centre product and the pair sums.
template <class T>
void straightCorrelation(const T* x, int n, const T* k, int h, T* r) {
  // Only outputs in [h, n - h) are written, so every tap index stays inside x. The first and last
  // h entries of r keep their old values. For n = 1000000 and h = 15, i runs from 15 to 999984.
  for (int i = h; i < n - h; ++i) {
    T s = x[i] * k[h];
    // Tap h - t multiplies x[i - t] and tap h + t multiplies x[i + t]. The kernel is not reversed,
    // so this is a correlation. With h = 15 the kernel spans indices 0 to 30.
    for (int t = 1; t <= h; ++t) s += x[i - t] * k[h - t] + x[i + t] * k[h + t];
    r[i] = s;
  }
}

constexpr int kSamples = 1000000;
// The tap count is odd, so kTaps / 2 = 15 is the centre tap with 15 taps on each side.
constexpr int kTaps = 31;

void VectorConvolution(benchmark::State& state) {
  const Vector<double> x = randomVector<double>(kSamples, 4);
  const Vector<double> k = randomVector<double>(kTaps, 5);
  // conv returns a new vector, so building that result is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(x.conv(k));
}
BENCHMARK(VectorConvolution)->Unit(benchmark::kMillisecond);

void VectorConvolutionFloor(benchmark::State& state) {
  const Vector<double> x = randomVector<double>(kSamples, 4);
  const Vector<double> k = randomVector<double>(kTaps, 5);
  // The output buffer is allocated once, outside the timed loop, and reused.
  std::vector<double> r(kSamples);
  for (auto _ : state) {
    straightCorrelation(x.data(), kSamples, k.data(), kTaps / 2, r.data());
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(VectorConvolutionFloor)->Unit(benchmark::kMillisecond);

constexpr int kSide = 4096;
constexpr int kRasterTaps = 25;

// A raster filtered along its rows, then along its columns (each column
// copied into a vector and back), as the separable filters do.
void VectorRasterCorrelation(benchmark::State& state) {
  std::vector<Vector<float>> rows;
  // Row i is seeded with 6 + i, so the rows differ from each other but match the rows in the floor
  // benchmark.
  for (int i = 0; i < kSide; ++i) rows.push_back(randomVector<float>(kSide, 6 + i));
  const Vector<float> k = randomVector<float>(kRasterTaps, 7);
  Vector<float> column(static_cast<unsigned int>(kSide));
  for (auto _ : state) {
    // Each row is replaced by its correlation. Because the rows stay filtered between iterations,
    // later iterations filter data that is already filtered.
    for (auto& row : rows) row = row.corr(k);
    for (int j = 0; j < kSide; ++j) {
      // Column j is gathered with a stride of one row, correlated, and then scattered back, which
      // is the same strided access the separable filters make.
      for (int i = 0; i < kSide; ++i) column[i] = rows[i][j];
      const Vector<float> filtered = column.corr(k);
      for (int i = 0; i < kSide; ++i) rows[i][j] = filtered[i];
    }
    benchmark::DoNotOptimize(rows[0].data());
  }
}
BENCHMARK(VectorRasterCorrelation)->Unit(benchmark::kMillisecond);

void VectorRasterCorrelationFloor(benchmark::State& state) {
  std::vector<Vector<float>> rows;
  for (int i = 0; i < kSide; ++i) rows.push_back(randomVector<float>(kSide, 6 + i));
  const Vector<float> k = randomVector<float>(kRasterTaps, 7);
  std::vector<float> out(kSide);
  std::vector<float> column(kSide);
  for (auto _ : state) {
    for (auto& row : rows) {
      // The result goes to out and is then copied back, so the row is never read after it has been
      // partly overwritten. The half-width is 25 / 2 = 12.
      straightCorrelation(row.data(), kSide, k.data(), kRasterTaps / 2, out.data());
      std::copy(out.begin(), out.end(), row.data());
    }
    for (int j = 0; j < kSide; ++j) {
      for (int i = 0; i < kSide; ++i) column[i] = rows[i][j];
      straightCorrelation(column.data(), kSide, k.data(), kRasterTaps / 2, out.data());
      for (int i = 0; i < kSide; ++i) rows[i][j] = out[i];
    }
    benchmark::DoNotOptimize(rows[0].data());
  }
}
BENCHMARK(VectorRasterCorrelationFloor)->Unit(benchmark::kMillisecond);

}  // namespace
