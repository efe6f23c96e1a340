// Speed of the matrix decompositions and the bulk matrix operations, on
// the sizes their callers use: 3 x 3 rotations and inertia matrices,
// radial-basis systems of hundreds of unknowns (the LU forms beside the
// plain elimination they replaced), contour systems, k-d tree sorting and
// raster planes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "numex/numexsquarematrix.h"
#include "numex/widevectors.h"
#include "support/plainlu.h"
#include "support/randommatrix.h"

namespace {

// A pool of inputs that the per-call benchmarks cycle through, so that the
// branch predictor cannot learn one matrix.
template <class T>
std::vector<SquareMatrix<T>> pool(int n, bool symmetric) {
  std::mt19937 engine(2024);
  std::vector<SquareMatrix<T>> matrices;
  for (int k = 0; k < 1024; ++k) {
    SquareMatrix<T> m(randomMatrix<T>(n, n, engine));
    if (symmetric) {
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j) m(i, j) = m(j, i);
      }
    }
    matrices.push_back(m);
  }
  return matrices;
}

// One 3 x 3 double SVD with both factors, as the rigid fits make them.
void MatrixSvd3x3(benchmark::State& state) {
  const std::vector<SquareMatrix<double>> matrices = pool<double>(3, false);
  SquareMatrix<double> U;
  SquareMatrix<double> V;
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(matrices[k++ % matrices.size()].svd(&U, &V));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MatrixSvd3x3);

// One symmetric 3 x 3 float eigen decomposition, sorted, as the principal
// axes make them.
void MatrixEigenJacobi3x3(benchmark::State& state) {
  const std::vector<SquareMatrix<float>> matrices = pool<float>(3, true);
  Vector<float> values;
  SquareMatrix<float> vectors;
  std::size_t k = 0;
  for (auto _ : state) {
    matrices[k++ % matrices.size()].eigenJacobi(values, vectors, true);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MatrixEigenJacobi3x3);

void MatrixSvd100x100(benchmark::State& state) {
  std::mt19937 engine(100);
  const Matrix<double> m = randomMatrix<double>(100, 100, engine);
  SquareMatrix<double> U;
  SquareMatrix<double> V;
  for (auto _ : state) benchmark::DoNotOptimize(m.svd(&U, &V));
}
BENCHMARK(MatrixSvd100x100)->Unit(benchmark::kMillisecond);

// Decomposition and one solve of a 500 x 500 double system, tiled as
// SquareMatrix does it, and in the plain unblocked form it replaced (the
// baseline).
void MatrixLuSolve500(benchmark::State& state) {
  std::mt19937 engine(500);
  const SquareMatrix<double> a(randomMatrix<double>(500, 500, engine));
  const Vector<double> b = randomMatrix<double>(1, 500, engine)[0];
  Vector<int> pivots;
  for (auto _ : state) {
    SquareMatrix<double> lu = a;
    Vector<double> x = b;
    lu.luDecomp(pivots, 0.0);
    lu.luSolve(x, pivots);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(MatrixLuSolve500)->Unit(benchmark::kMillisecond);

// The same on the baseline instruction set, the tiles' landed form.
void MatrixLuSolve500Baseline(benchmark::State& state) {
  WideVectors::setAllowed(false);
  MatrixLuSolve500(state);
  WideVectors::setAllowed(true);
}
BENCHMARK(MatrixLuSolve500Baseline)->Unit(benchmark::kMillisecond);

void MatrixLuSolve500Plain(benchmark::State& state) {
  std::mt19937 engine(500);
  const SquareMatrix<double> a(randomMatrix<double>(500, 500, engine));
  const Vector<double> b = randomMatrix<double>(1, 500, engine)[0];
  Vector<int> pivots;
  int failedStep = 0;
  for (auto _ : state) {
    SquareMatrix<double> lu = a;
    Vector<double> x = b;
    plainLuDecomp(lu, pivots, 0.0, failedStep);
    plainSubstitute(
        lu, pivots, [&x](int i) { return &x[i]; }, 1);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(MatrixLuSolve500Plain)->Unit(benchmark::kMillisecond);

SquareMatrix<double> diagonallyDominant(int n) {
  std::mt19937 engine(static_cast<unsigned>(n));
  SquareMatrix<double> a(randomMatrix<double>(n, n, engine));
  for (int i = 0; i < n; ++i) a(i, i) += 10.0;
  return a;
}

void MatrixInverse1000(benchmark::State& state) {
  const SquareMatrix<double> a = diagonallyDominant(1000);
  for (auto _ : state) benchmark::DoNotOptimize(a.inverse());
}
BENCHMARK(MatrixInverse1000)->Unit(benchmark::kMillisecond);

void MatrixInverse1000Baseline(benchmark::State& state) {
  WideVectors::setAllowed(false);
  MatrixInverse1000(state);
  WideVectors::setAllowed(true);
}
BENCHMARK(MatrixInverse1000Baseline)->Unit(benchmark::kMillisecond);

void MatrixInverse1000Plain(benchmark::State& state) {
  const SquareMatrix<double> a = diagonallyDominant(1000);
  Vector<int> pivots;
  int failedStep = 0;
  for (auto _ : state) {
    SquareMatrix<double> lu = a;
    plainLuDecomp(lu, pivots, 2.384185791015625e-06, failedStep);
    benchmark::DoNotOptimize(plainInverse(lu, pivots));
  }
}
BENCHMARK(MatrixInverse1000Plain)->Unit(benchmark::kMillisecond);

// The active contours' system: 500 points, one coordinate.
void MatrixCyclicTridiagonal500(benchmark::State& state) {
  const int n = 500;
  Vector<double> diagonal(n);
  Vector<double> upper(n - 1);
  Vector<double> lower(n - 1);
  diagonal.fill(6.0);
  upper.fill(-4.0);
  lower.fill(-4.0);
  std::mt19937 engine(7);
  const Vector<double> r = randomMatrix<double>(1, n, engine)[0];
  Vector<double> x(n);
  for (auto _ : state) {
    x = r;
    SquareMatrix<double>::cyclicTridiagSolve(x, diagonal, upper, lower, 1.0, 1.0);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(MatrixCyclicTridiagonal500)->Unit(benchmark::kMicrosecond);

// The k-d tree's step: 10^6 points of 3 float coordinates ordered by one.
void MatrixSortRows1e6x3(benchmark::State& state) {
  std::mt19937 engine(3);
  const Matrix<float> points = randomMatrix<float>(1000000, 3, engine);
  for (auto _ : state) {
    state.PauseTiming();
    Matrix<float> m = points;
    state.ResumeTiming();
    m.sortRows(1);
    benchmark::DoNotOptimize(m[0].data());
  }
}
BENCHMARK(MatrixSortRows1e6x3)->Unit(benchmark::kMillisecond);

// An n x m times m x p product: 10^6 vertices transformed by a 3 x 3
// matrix, and two 512 x 512 double matrices.
template <class T>
void MatrixProduct(benchmark::State& state) {
  std::mt19937 engine(33);
  const int m = static_cast<int>(state.range(1));
  const Matrix<T> a = randomMatrix<T>(static_cast<int>(state.range(0)), m, engine);
  const Matrix<T> b = randomMatrix<T>(m, static_cast<int>(state.range(2)), engine);
  for (auto _ : state) benchmark::DoNotOptimize(a * b);
}
BENCHMARK_TEMPLATE(MatrixProduct, float)->Args({1000000, 3, 3})->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MatrixProduct, double)->Args({512, 512, 512})->Unit(benchmark::kMillisecond);

// Label counting of spot extraction: 10001 labels in 128 planes of
// 512 x 512 (one plane, counted 128 times).
void MatrixHistogramLabelVolume(benchmark::State& state) {
  std::mt19937 engine(10001);
  std::uniform_int_distribution<int> label(0, 10000);
  Matrix<float> plane(512, 512);
  for (int i = 0; i < 512; ++i) {
    for (int j = 0; j < 512; ++j) plane(i, j) = static_cast<float>(label(engine));
  }
  for (auto _ : state) {
    for (int z = 0; z < 128; ++z) benchmark::DoNotOptimize(plane.histogram(0.0f, 1.0f, 10001));
  }
}
BENCHMARK(MatrixHistogramLabelVolume)->Unit(benchmark::kMillisecond);

// The grey-level range of a 512 x 512 x 128 double volume, plane by plane.
void MatrixRangeVolume(benchmark::State& state) {
  std::mt19937 engine(128);
  const Matrix<double> plane = randomMatrix<double>(512, 512, engine);
  for (auto _ : state) {
    for (int z = 0; z < 128; ++z) benchmark::DoNotOptimize(plane.range());
  }
}
BENCHMARK(MatrixRangeVolume)->Unit(benchmark::kMillisecond);

}  // namespace
