// Element arithmetic of vectors and matrices (a scalar multiply of an 8-bit
// image row, sums of float vectors, a double matrix scaled and added) beside
// the floor, the plain loop over the same elements, and the landed form it
// replaced: the element operation called through a function pointer, with
// the size and the elements read again at every element.
#include <benchmark/benchmark.h>

#include <random>

#include "numex/elementarithmetic.h"
#include "numex/numexmatrix.h"
#include "support/randommatrix.h"

namespace {

// Each vector holds 1 << 16 = 65536 elements.
constexpr int kLength = 1 << 16;

template <class T>
Vector<T> randomVector(unsigned seed) {
  std::mt19937 engine(seed);
  // The values are whole numbers from 0 to 255, so unsigned char and float both hold every one of
  // them exactly.
  std::uniform_int_distribution<int> value(0, 255);
  Vector<T> v(static_cast<unsigned int>(kLength));
  for (int i = 0; i < kLength; ++i) v[i] = static_cast<T>(value(engine));
  return v;
}

// The landed loops, as they were: the operation arrives as a pointer that
// the loop calls for every element.
template <class T>
using Operation = T (*)(T, T);

template <class T>
__attribute__((noinline)) void pointerScalarLoop(Vector<T>& x, T s, Operation<T> op) {
  for (int i = 0; i < x.getSize(); ++i) x[i] = op(x[i], s);
}

template <class T>
__attribute__((noinline)) void pointerPairLoop(const Vector<T>& x, const Vector<T>& y,
                                               Vector<T>& result, Operation<T> op) {
  // result may be the same vector as x, as in SumFloatLanded. Each element is read before it is
  // written, so the aliasing only touches one index at a time.
  for (int i = 0; i < x.getSize(); ++i) result[i] = op(x[i], y[i]);
}

// The operation's pointer, hidden from the optimiser as it was behind the
// landed template's parameter.
template <class T>
Operation<T> opaque(Operation<T> op) {
  // Passing the pointer through DoNotOptimize makes the compiler treat it as possibly changed, so
  // calls through it stay indirect.
  benchmark::DoNotOptimize(op);
  return op;
}

void ScalarMultiplyUChar(benchmark::State& state) {
  Vector<unsigned char> v = randomVector<unsigned char>(1);
  unsigned char s = 3;
  // The multiplier is hidden from the optimiser so the loop cannot be specialised for the constant
  // 3.
  benchmark::DoNotOptimize(s);
  for (auto _ : state) {
    // v is multiplied in place on every iteration and the products wrap modulo 256. For example,
    // 200 × 3 = 600 is stored as 88, so the values keep changing while staying in range.
    v *= s;
    benchmark::DoNotOptimize(v.data());
  }
  // The item count is iterations × 65536, so the reported rate is per element.
  state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(ScalarMultiplyUChar);

void ScalarMultiplyUCharLanded(benchmark::State& state) {
  Vector<unsigned char> v = randomVector<unsigned char>(1);
  const Operation<unsigned char> mul = opaque(&ElementArithmetic<unsigned char>::mul);
  for (auto _ : state) {
    pointerScalarLoop(v, static_cast<unsigned char>(3), mul);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(ScalarMultiplyUCharLanded);

void ScalarMultiplyUCharPlainLoop(benchmark::State& state) {
  Vector<unsigned char> v = randomVector<unsigned char>(1);
  unsigned char s = 3;
  benchmark::DoNotOptimize(s);
  for (auto _ : state) {
    unsigned char* const p = v.data();
    // p[i] * s is computed in int, and the cast keeps its low 8 bits, which gives the same wrap as
    // the vector operator.
    for (int i = 0; i < kLength; ++i) p[i] = static_cast<unsigned char>(p[i] * s);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(ScalarMultiplyUCharPlainLoop);

void SumFloat(benchmark::State& state) {
  const Vector<float> a = randomVector<float>(2);
  const Vector<float> b = randomVector<float>(3);
  // c starts as a copy of a so it already has the right size before the loop.
  Vector<float> c = a;
  for (auto _ : state) {
    // Resetting c to a on every iteration means each pass adds b to the same values. All three sum
    // benchmarks time this copy alike.
    c = a;
    c += b;
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(SumFloat);

void SumFloatLanded(benchmark::State& state) {
  const Vector<float> a = randomVector<float>(2);
  const Vector<float> b = randomVector<float>(3);
  Vector<float> c = a;
  const Operation<float> add = opaque(&ElementArithmetic<float>::add);
  for (auto _ : state) {
    c = a;
    // c is passed as both the first input and the result, which makes the pair loop an in-place
    // add.
    pointerPairLoop(c, b, c, add);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(SumFloatLanded);

void SumFloatPlainLoop(benchmark::State& state) {
  const Vector<float> a = randomVector<float>(2);
  const Vector<float> b = randomVector<float>(3);
  Vector<float> c = a;
  for (auto _ : state) {
    c = a;
    // The raw pointers are taken once, so the inner loop never goes through the Vector accessors.
    float* const p = c.data();
    const float* const q = b.data();
    for (int i = 0; i < kLength; ++i) p[i] += q[i];
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(SumFloatPlainLoop);

// A 256 x 256 double matrix: m = m * 0.5 + n, through the members.
void MatrixScaleAddDouble(benchmark::State& state) {
  std::mt19937 engine(4);
  // The engine is drawn twice, so m and n differ. All three matrix benchmarks seed it with 4 and
  // so start from the same m and n.
  Matrix<double> m = randomMatrix<double>(256, 256, engine);
  const Matrix<double> n = randomMatrix<double>(256, 256, engine);
  for (auto _ : state) {
    m *= 0.5;
    // Repeating m = m / 2 + n makes m approach 2n, the value where m / 2 + n equals m. This keeps
    // the values bounded however many iterations run.
    m += n;
    benchmark::DoNotOptimize(m[0].data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(MatrixScaleAddDouble);

void MatrixScaleAddDoubleLanded(benchmark::State& state) {
  std::mt19937 engine(4);
  Matrix<double> m = randomMatrix<double>(256, 256, engine);
  const Matrix<double> n = randomMatrix<double>(256, 256, engine);
  const Operation<double> mul = opaque(&ElementArithmetic<double>::mul);
  const Operation<double> add = opaque(&ElementArithmetic<double>::add);
  for (auto _ : state) {
    // Each row is handed to the pointer loops as its own vector, so the size and the elements are
    // read again per row and per element.
    for (int i = 0; i < 256; ++i) pointerScalarLoop(m[i], 0.5, mul);
    for (int i = 0; i < 256; ++i) pointerPairLoop(m[i], n[i], m[i], add);
    benchmark::DoNotOptimize(m[0].data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(MatrixScaleAddDoubleLanded);

void MatrixScaleAddDoublePlainLoop(benchmark::State& state) {
  std::mt19937 engine(4);
  Matrix<double> m = randomMatrix<double>(256, 256, engine);
  const Matrix<double> n = randomMatrix<double>(256, 256, engine);
  for (auto _ : state) {
    for (int i = 0; i < 256; ++i) {
      double* const p = m[i].data();
      for (int j = 0; j < 256; ++j) p[j] *= 0.5;
    }
    for (int i = 0; i < 256; ++i) {
      double* const p = m[i].data();
      const double* const q = n[i].data();
      for (int j = 0; j < 256; ++j) p[j] += q[j];
    }
    benchmark::DoNotOptimize(m[0].data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(MatrixScaleAddDoublePlainLoop);

}  // namespace
