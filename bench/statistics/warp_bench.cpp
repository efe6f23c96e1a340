// Benchmarks of the warps: thin-plate spline fits beside the plain inverse
// they reproduce (time and peak memory), spline evaluations, and polynomial
// warps with their Jacobian test over large shapes.
#include <benchmark/benchmark.h>

#include <random>

#include "geometry/shape.h"
#include "numex/widevectors.h"
#include "peakmemory.h"
#include "processing/workerthreads.h"
#include "statistics/polynomialwarp.h"
#include "statistics/thinplatesplinewarp3d.h"
#include "support/randompoints.h"

namespace {

// n landmarks uniform in a 100-unit cube and their targets moved by up to
// 2 units, from fixed seeds.
struct Landmarks {
  explicit Landmarks(int n) {
    std::mt19937 engine(1);
    source = randomPointList<float>(engine, n, 3, 0, 100, Coordinates::Real);
    target = source;
    target.detach();
    std::uniform_real_distribution<float> offset(-2, 2);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) target[i][k] += offset(engine);
  }
  Vertices<float> source;
  Vertices<float> target;
};

Vertices<float> cloud(int n, unsigned seed) {
  std::mt19937 engine(seed);
  return randomPointList<float>(engine, n, 3, 0, 100, Coordinates::Real);
}

// state.range(0) is the order of the system, landmarks + 4.
void tpsFit(benchmark::State& state) {
  const Landmarks landmarks(static_cast<int>(state.range(0)) - 4);
  double peak = 0;
  for (auto _ : state) {
    const double base = resetPeakMemory();
    ThinPlateSplineWarp3D<float> warp;
    warp.fit(landmarks.source, landmarks.target);
    peak = peakMemoryMB(base);
  }
  state.counters["peakMB"] = peak;
}
BENCHMARK(tpsFit)->Arg(4004)->Arg(8004)->Unit(benchmark::kSecond)->Iterations(1);

// The form it replaces: the system, its plain inverse (a copy decomposed,
// then N unit solves on one thread) and the coefficient sums.
void tpsFitPlainInverse(benchmark::State& state) {
  const Landmarks landmarks(static_cast<int>(state.range(0)) - 4);
  const ThinPlateSplineWarp3D<float> kernel;
  const int n = landmarks.source.getSize();
  const int size = n + 4;
  double peak = 0;
  for (auto _ : state) {
    const double base = resetPeakMemory();
    SquareMatrix<float> l(static_cast<unsigned int>(size));
    l.setZeros();
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j)
        l(i, j) = l(j, i) = kernel.rbf(landmarks.source[i], landmarks.source[j]);
      for (int m = 0; m < 3; ++m) l(n + m, i) = l(i, n + m) = landmarks.source[i][m];
      l(n + 3, i) = l(i, n + 3) = 1;
    }
    const SquareMatrix<float> inverse = l.inverse();
    Matrix<float> w(3u, static_cast<unsigned int>(size));
    w.setZeros();
    for (int c = 0; c < n; ++c) {
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < 3; ++k)
          w(k, c) += inverse(j, c) * (landmarks.target[j][k] - landmarks.source[j][k]);
      for (int k = 0; k < 3; ++k)
        for (int m = 0; m <= 3; ++m)
          w(k, n + m) += inverse(n + m, c) * (landmarks.target[c][k] - landmarks.source[c][k]);
    }
    benchmark::DoNotOptimize(w);
    peak = peakMemoryMB(base);
  }
  state.counters["peakMB"] = peak;
}
BENCHMARK(tpsFitPlainInverse)->Arg(4004)->Unit(benchmark::kSecond)->Iterations(1);

// 2,000 landmarks, the fit on state.range(0) worker threads with the
// kernels' AVX2 forms (state.range(1) = 1) or the baseline ones (0, the
// landed instruction set).
void tpsFit2000(benchmark::State& state) {
  const Landmarks landmarks(2000);
  WorkerThreads::setCount(static_cast<int>(state.range(0)));
  WideVectors::setAllowed(state.range(1) != 0);
  for (auto _ : state) {
    ThinPlateSplineWarp3D<float> warp;
    warp.fit(landmarks.source, landmarks.target);
    benchmark::DoNotOptimize(warp);
  }
  WideVectors::setAllowed(true);
  WorkerThreads::setCount(0);
}
BENCHMARK(tpsFit2000)
    ->ArgsProduct({{1, 8}, {0, 1}})
    ->ArgNames({"threads", "avx2"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Times the warp on a private copy of the points per iteration, then
// `then` on the warped copy.
template <class Then>
void warpCopies(benchmark::State& state, ShapeTransform<float>& warp, const Vertices<float>& points,
                Then then) {
  for (auto _ : state) {
    state.PauseTiming();
    Vertices<float> copy(points);
    copy.detach();
    state.ResumeTiming();
    warp.apply(copy);
    then(copy);
  }
  state.SetItemsProcessed(state.iterations() * points.getSize());
}

// state.range(0) landmarks warping state.range(1) points.
void tpsApply(benchmark::State& state) {
  const Landmarks landmarks(static_cast<int>(state.range(0)));
  ThinPlateSplineWarp3D<float> warp;
  warp.fit(landmarks.source, landmarks.target);
  warpCopies(state, warp, cloud(static_cast<int>(state.range(1)), 2), [](Vertices<float>&) {});
}
BENCHMARK(tpsApply)->Args({2000, 100000})->Args({8000, 50000})->Unit(benchmark::kMillisecond);

// A degree-state.range(0) warp fitted on 500 vertices, applied to 200,000
// vertices and then asked for its Jacobian errors there.
void polynomialApply(benchmark::State& state) {
  const Landmarks landmarks(500);
  PolynomialWarp<float> warp;
  warp.setDegree(static_cast<int>(state.range(0)));
  warp.fit(landmarks.source, landmarks.target);
  warpCopies(state, warp, cloud(200000, 3), [&warp](Vertices<float>& copy) {
    benchmark::DoNotOptimize(warp.jacobianErrors(copy));
  });
}
BENCHMARK(polynomialApply)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
