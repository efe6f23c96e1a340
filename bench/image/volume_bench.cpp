// Volume operations against plain loops over one contiguous buffer of the
// same voxels: histograms, plane reductions, type conversion,
// concatenation and arithmetic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "image/voxelmatrix.h"

namespace {

// A volume and the same voxels in one buffer, plane by plane, row by row.
template <class T>
struct Voxels {
  // Each benchmark times one call on this volume; its voxels are written through the row pointers
  // of `made.volume[k][i]` in `voxels()`.
  VoxelMatrix<T> volume;
  // Voxel (i, j, k) sits at k * size1 * size2 + i * size2 + j. For 512 x 512 planes, plane k
  // starts at k * 262144, which is the stride foldPlanes relies on.
  std::vector<T> flat;
};

// Voxels drawn by `draw` from a fixed seed.
template <class T, class Draw>
Voxels<T> voxels(int size1, int size2, int size3, Draw draw) {
  // The flat buffer starts empty. The reserve sizes it once, so the push_back calls below never
  // reallocate.
  Voxels<T> made{VoxelMatrix<T>(size1, size2, size3), {}};
  made.flat.reserve(static_cast<std::size_t>(size1) * size2 * size3);
  // The fixed seed makes every run draw the same voxels, so timings compare like with like between
  // runs.
  std::mt19937 engine(5);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i) {
      // The loops go plane, then row, then column, so the push order into `flat` matches the
      // layout noted on `flat`.
      T* row = made.volume[k][i].data();
      for (int j = 0; j < size2; ++j) {
        row[j] = draw(engine);
        // The value is read back after the cast to T, so `flat` holds exactly what the volume
        // holds.
        made.flat.push_back(row[j]);
      }
    }
  return made;
}

template <class T>
Voxels<T> uniform(int size1, int size2, int size3, double low, double high) {
  // For bytes, drawing from [0, 256) and truncating gives every value from 0 to 255.
  std::uniform_real_distribution<double> value(low, high);
  return voxels<T>(size1, size2, size3,
                   [&](std::mt19937& engine) { return static_cast<T>(value(engine)); });
}

const Voxels<unsigned char>& bytes512() {
  // Each of these is built on first use, before any timing loop starts, and is then shared
  // read-only by every benchmark that calls it. This one holds 128 MiB twice: once in the volume
  // and once in `flat`.
  static const Voxels<unsigned char> v = uniform<unsigned char>(512, 512, 512, 0, 256);
  return v;
}

const Voxels<double>& doubles256() {
  // The range [-10, 1010) is wider than the [0, 1000) that the 4096 bins of width kWidth cover.
  // About 2% of the values fall outside the edges.
  static const Voxels<double> v = uniform<double>(256, 256, 256, -10, 1010);
  return v;
}

const Voxels<float>& floats512x256() {
  static const Voxels<float> v = uniform<float>(512, 512, 256, -1000, 1000);
  return v;
}

const Voxels<float>& floats256() {
  static const Voxels<float> v = uniform<float>(256, 256, 256, 0, 256);
  return v;
}

const Voxels<unsigned char>& bytes256() {
  static const Voxels<unsigned char> v = uniform<unsigned char>(256, 256, 256, 0, 256);
  return v;
}

// --- Histograms ---

void HistogramBytes512(benchmark::State& state) {
  const VoxelMatrix<unsigned char>& v = bytes512().volume;
  // DoNotOptimize on the returned histogram keeps the whole call from being dropped.
  for (auto _ : state) benchmark::DoNotOptimize(v.histogram(0, 1, 256));
}
BENCHMARK(HistogramBytes512)->Unit(benchmark::kMillisecond);

void HistogramBytes512Floor(benchmark::State& state) {
  const std::vector<unsigned char>& flat = bytes512().flat;
  for (auto _ : state) {
    // The counts are made fresh and zeroed each iteration, so they do not pile up across
    // iterations.
    std::vector<unsigned int> counts(256, 0);
    // A byte indexes 0 to 255 directly, so no bound check is needed.
    for (const unsigned char x : flat) ++counts[x];
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(HistogramBytes512Floor)->Unit(benchmark::kMillisecond);

constexpr double kStart = 0;
constexpr double kWidth = 1000.0 / 4096;

void HistogramDoubles256(benchmark::State& state) {
  const VoxelMatrix<double>& v = doubles256().volume;
  for (auto _ : state) benchmark::DoNotOptimize(v.histogram(kStart, kWidth, 4096));
}
BENCHMARK(HistogramDoubles256)->Unit(benchmark::kMillisecond);

// The bin by one division, clamped: the work of a histogram without the
// exactness of the edges.
void HistogramDoubles256Floor(benchmark::State& state) {
  const std::vector<double>& flat = doubles256().flat;
  for (auto _ : state) {
    std::vector<unsigned int> counts(4096, 0);
    for (const double x : flat) {
      // For example, x = 500 gives bin 2048.0 and so bin 2048. x = -5 gives a negative bin and
      // lands in 0. x = 1005 gives 4116.48 and lands in 4095.
      const double bin = (x - kStart) / kWidth;
      ++counts[bin < 0 ? 0 : bin >= 4095 ? 4095 : static_cast<int>(bin)];
    }
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(HistogramDoubles256Floor)->Unit(benchmark::kMillisecond);

// --- Plane reductions ---

void PlaneSum(benchmark::State& state) {
  const VoxelMatrix<float>& v = floats512x256().volume;
  for (auto _ : state) benchmark::DoNotOptimize(v.sum());
}
BENCHMARK(PlaneSum)->Unit(benchmark::kMillisecond);

void PlaneMin(benchmark::State& state) {
  const VoxelMatrix<float>& v = floats512x256().volume;
  for (auto _ : state) benchmark::DoNotOptimize(v.min());
}
BENCHMARK(PlaneMin)->Unit(benchmark::kMillisecond);

void PlaneMax(benchmark::State& state) {
  const VoxelMatrix<float>& v = floats512x256().volume;
  for (auto _ : state) benchmark::DoNotOptimize(v.max());
}
BENCHMARK(PlaneMax)->Unit(benchmark::kMillisecond);

// Plane 0 copied into a new plane buffer, then every further plane folded
// into it.
template <class Fold>
void foldPlanes(benchmark::State& state, Fold fold) {
  const std::vector<float>& flat = floats512x256().flat;
  // 512 * 512 = 262144 floats a plane. Planes 1 to 255 are folded onto plane 0.
  const std::size_t plane = 512 * 512;
  for (auto _ : state) {
    // The buffer is left unzeroed because copy_n overwrites all of it at once.
    std::unique_ptr<float[]> result(new float[plane]);
    std::copy_n(flat.data(), plane, result.get());
    for (std::size_t k = 1; k < 256; ++k) {
      const float* voxels = flat.data() + k * plane;
      // The fold takes the running value first and the new voxel second.
      for (std::size_t p = 0; p < plane; ++p) result[p] = fold(result[p], voxels[p]);
    }
    benchmark::DoNotOptimize(result.get());
  }
}

void PlaneSumFloor(benchmark::State& state) {
  foldPlanes(state, [](float a, float x) { return a + x; });
}
BENCHMARK(PlaneSumFloor)->Unit(benchmark::kMillisecond);

void PlaneMinFloor(benchmark::State& state) {
  foldPlanes(state, [](float a, float x) { return a > x ? x : a; });
}
BENCHMARK(PlaneMinFloor)->Unit(benchmark::kMillisecond);

void PlaneMaxFloor(benchmark::State& state) {
  foldPlanes(state, [](float a, float x) { return x > a ? x : a; });
}
BENCHMARK(PlaneMaxFloor)->Unit(benchmark::kMillisecond);

// --- Conversion and concatenation ---
// The floors make a new buffer each time, as the operations do.

void ToTypeFloatToDouble256(benchmark::State& state) {
  const VoxelMatrix<float>& v = floats256().volume;
  // toType builds a new volume each iteration, so the floor allocates too.
  for (auto _ : state) benchmark::DoNotOptimize(v.toType<double>());
}
BENCHMARK(ToTypeFloatToDouble256)->Unit(benchmark::kMillisecond);

void ToTypeFloatToDouble256Floor(benchmark::State& state) {
  const std::vector<float>& flat = floats256().flat;
  for (auto _ : state) {
    std::unique_ptr<double[]> result(new double[flat.size()]);
    // std::copy converts each float to a double as it goes.
    std::copy(flat.begin(), flat.end(), result.get());
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(ToTypeFloatToDouble256Floor)->Unit(benchmark::kMillisecond);

void Cat256(benchmark::State& state) {
  const VoxelMatrix<float>& v = floats256().volume;
  for (auto _ : state) benchmark::DoNotOptimize(v.cat());
}
BENCHMARK(Cat256)->Unit(benchmark::kMillisecond);

void Cat256Floor(benchmark::State& state) {
  const std::vector<float>& flat = floats256().flat;
  for (auto _ : state) {
    std::unique_ptr<float[]> result(new float[flat.size()]);
    // The types match, so one memcpy is the least a copy can cost.
    std::memcpy(result.get(), flat.data(), flat.size() * sizeof(float));
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(Cat256Floor)->Unit(benchmark::kMillisecond);

// --- Arithmetic, in place ---

template <class T>
const Voxels<T>& operands256() {
  // `if constexpr` sends 1-byte types to bytes256 and all others to floats256. Only unsigned char
  // and float are instantiated here.
  if constexpr (sizeof(T) == 1) {
    return bytes256();
  } else {
    return floats256();
  }
}

template <class T>
void AddVolume256(benchmark::State& state) {
  // `v` is a copy, so the in-place sums never change the shared static, which `m` still names.
  // Across iterations the byte voxels wrap around at 256.
  VoxelMatrix<T> v = operands256<T>().volume;
  const VoxelMatrix<T>& m = operands256<T>().volume;
  for (auto _ : state) {
    v += m;
    // ClobberMemory makes each iteration's stores count as done, so the compiler cannot drop them
    // or merge them with the next pass.
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(AddVolume256, unsigned char)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(AddVolume256, float)->Unit(benchmark::kMillisecond);

// Through pointers and a local count, so that the loop vectorises for
// bytes too.
template <class T>
void AddVolume256Floor(benchmark::State& state) {
  // The copy keeps the shared flat buffer intact while `sums` accumulates.
  std::vector<T> sums = operands256<T>().flat;
  T* a = sums.data();
  const T* b = operands256<T>().flat.data();
  const std::size_t count = sums.size();
  for (auto _ : state) {
    // The byte sum is computed in int and cast back, so it wraps: 200 + 100 = 300 is stored as 44.
    for (std::size_t n = 0; n < count; ++n) a[n] = static_cast<T>(a[n] + b[n]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(AddVolume256Floor, unsigned char)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(AddVolume256Floor, float)->Unit(benchmark::kMillisecond);

// Factors that keep the values from running off: 3 cycles the bytes, -1
// flips the floats' signs.
template <class T>
constexpr T kFactor = sizeof(T) == 1 ? T(3) : T(-1);

template <class T>
void ScaleVolume256(benchmark::State& state) {
  VoxelMatrix<T> v = operands256<T>().volume;
  // DoNotOptimize hides the factor's value, so the compiler cannot fold the constant 3 or -1 into
  // a special-cased loop.
  T factor = kFactor<T>;
  benchmark::DoNotOptimize(factor);
  for (auto _ : state) {
    // For bytes each pass multiplies by 3 modulo 256. For floats each pass flips the sign and
    // keeps the magnitude.
    v *= factor;
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(ScaleVolume256, unsigned char)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ScaleVolume256, float)->Unit(benchmark::kMillisecond);

template <class T>
void ScaleVolume256Floor(benchmark::State& state) {
  std::vector<T> a = operands256<T>().flat;
  T factor = kFactor<T>;
  benchmark::DoNotOptimize(factor);
  for (auto _ : state) {
    // For bytes, 100 * 3 = 300 is cast back to 44, the same wrap that `v *= factor` is measured
    // against.
    for (T& x : a) x = static_cast<T>(x * factor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(ScaleVolume256Floor, unsigned char)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ScaleVolume256Floor, float)->Unit(benchmark::kMillisecond);

}  // namespace
