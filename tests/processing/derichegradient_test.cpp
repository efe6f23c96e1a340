// DericheGradient: coefficients seen through known results, the kernels
// against their closed forms, the blocked column pass against a plain
// transcription of the line filter, short lines and the refusals.
#include "processing/derichegradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "foundation/programerror.h"
#include "foundation/valueerror.h"
#include "support/expecterror.h"
#include "support/samebits.h"
#include "support/typelists.h"

namespace {

// Each seed gives a repeatable matrix whose entries are drawn uniformly from [-100, 100) in double
// and then converted to T, so float and double runs see the same draws, rounded differently.
template <class T>
PixelMatrix<T> randomMatrix(int rows, int columns, unsigned int seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-100.0, 100.0);
  PixelMatrix<T> m(rows, columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m(i, j) = static_cast<T>(value(random));
  return m;
}

// The line filter as written: causal and anti-causal sweeps from zero
// outside the line, x = s (y + z).
template <class T>
void plainLine(std::vector<T>& x, T w1, T w2, T w3, T w4, T b1, T b2, T s) {
  const int n = static_cast<int>(x.size());
  // An empty line is returned untouched; without this, the starting values below would index y[0]
  // and z[n - 1] of empty vectors.
  if (n == 0) return;
  std::vector<T> y(n), z(n);
  // Samples before index 0 count as zero, so y[0] has only the w1 term and y[1] has no y[-1] term.
  y[0] = w1 * x[0];
  if (n > 1) y[1] = w1 * x[1] + w2 * x[0] + b1 * y[0];
  for (int i = 2; i < n; ++i) {
    // The zero-w1 branch leaves out both multiplications and gives x[i - 1] a weight of 1, which
    // is what the derivative row (0, 1, -1, 0) asks for. The sum is written in the same order in
    // both branches, because the bit-for-bit test below depends on the order of floating-point
    // operations.
    y[i] = w1 == T(0) ? x[i - 1] + b1 * y[i - 1] + b2 * y[i - 2]
                      : w1 * x[i] + w2 * x[i - 1] + b1 * y[i - 1] + b2 * y[i - 2];
  }
  // Samples after the end count as zero, so z[n - 1] is 0 and z[n - 2] sees only x[n - 1]. For n =
  // 2 with the derivative row this gives y = (0, x0) and z = (-x1, 0), so the line becomes (-s x1,
  // s x0).
  z[n - 1] = T(0);
  if (n > 1) z[n - 2] = w3 * x[n - 1];
  for (int i = n - 3; i >= 0; --i) {
    // When w4 is zero the weight of x[i + 1] is taken as -1, matching w3 of the derivative row.
    z[i] = w4 == T(0) ? -x[i + 1] + b1 * z[i + 1] + b2 * z[i + 2]
                      : w3 * x[i + 1] + w4 * x[i + 2] + b1 * z[i + 1] + b2 * z[i + 2];
  }
  for (int i = 0; i < n; ++i) {
    x[i] = y[i] + z[i];
    // Multiplying by 1 would not change the value, so the smoothing pass, whose scale is 1, skips
    // the multiplication.
    if (s != T(1)) x[i] = x[i] * s;
  }
}

// The two-dimensional filter as written: rows, then one column at a time.
template <class T>
void plainFilter(PixelMatrix<T>& m, const T (&r)[4], const T (&c)[4], T b1, T b2, T rs, T cs) {
  for (int i = 0; i < m.getSize1(); ++i) {
    std::vector<T> line(m[i].data(), m[i].data() + m.getSize2());
    plainLine(line, r[0], r[1], r[2], r[3], b1, b2, rs);
    std::copy(line.begin(), line.end(), m[i].data());
  }
  for (int j = 0; j < m.getSize2(); ++j) {
    std::vector<T> line(m.getSize1());
    for (int i = 0; i < m.getSize1(); ++i) line[i] = m(i, j);
    plainLine(line, c[0], c[1], c[2], c[3], b1, b2, cs);
    for (int i = 0; i < m.getSize1(); ++i) m(i, j) = line[i];
  }
}

// The coefficients from alpha as the derivation gives them, in T.
template <class T>
struct Coefficients {
  // At alpha 1: e = 0.36788, d = 0.63212, d^4 = 0.15966 and the denominator is 1 + 0.73576 -
  // 0.13534 = 1.60042. That gives k = 0.099762, smoothing[2] = 2 k e = 0.073401, smoothing[1] = 0,
  // b1 = 0.73576, b2 = -0.13534 and scale = -0.39958.
  explicit Coefficients(T alpha) {
    const T e = std::exp(-alpha);
    const T d = T(1) - e;
    const T k = d * d * d * d / (T(1) + T(2) * alpha * e - e * e);
    // The derivative row feeds the causal sweep with (0, 1) and the anti-causal sweep with (-1,
    // 0). Its zeros select the shortened branches of plainLine.
    derivative[0] = T(0);
    derivative[1] = T(1);
    derivative[2] = T(-1);
    derivative[3] = T(0);
    smoothing[0] = k;
    smoothing[1] = k * e * (alpha - T(1));
    smoothing[2] = k * e * (alpha + T(1));
    smoothing[3] = -k * e * e;
    b1 = T(2) * e;
    b2 = -e * e;
    scale = -(d * d);
  }
  T derivative[4];
  T smoothing[4];
  T b1, b2, scale;
};

// The ASSERTs end only this helper at the first differing element, and the message gives its
// position and both values.
template <class T>
void expectSameBits(const PixelMatrix<T>& a, const PixelMatrix<T>& b) {
  ASSERT_EQ(a.getSize1(), b.getSize1());
  ASSERT_EQ(a.getSize2(), b.getSize2());
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j)
      ASSERT_TRUE(sameBits(a(i, j), b(i, j)))
          << "(" << i << ", " << j << "): " << a(i, j) << " against " << b(i, j);
}

template <class T>
class DericheTyped : public ::testing::Test {};
TYPED_TEST_SUITE(DericheTyped, FloatingElementTypes);

// The row derivative at alpha 1 turns row (1, 2) into (0.79916, -0.39958) and row (3, 4) into
// (1.59832, -1.19874). Smoothing a two-sample column gives top = k a + 2ke b and bottom = k b + b1
// k a. For example, 0.099762 * 0.79916 + 0.073401 * 1.59832 = 0.19705 for h(0, 0).
TYPED_TEST(DericheTyped, TwoByTwoMatrixFollowsTheStartingValues) {
  using T = TypeParam;
  DericheGradient<T> d(T(1));
  PixelMatrix<T> m(2, 2);
  m(0, 0) = 1;
  m(0, 1) = 2;
  m(1, 0) = 3;
  m(1, 1) = 4;
  PixelMatrix<T> h = m;
  d.hGradient(h);
  PixelMatrix<T> v = m;
  d.vGradient(v);
  const double expectedH[4] = {0.19704, -0.12785, 0.21811, -0.14892};
  const double expectedV[4] = {0.23690, 0.24744, -0.09852, -0.10905};
  for (int n = 0; n < 4; ++n) {
    EXPECT_NEAR(static_cast<double>(h(n / 2, n % 2)), expectedH[n], 1e-5) << n;
    EXPECT_NEAR(static_cast<double>(v(n / 2, n % 2)), expectedV[n], 1e-5) << n;
  }
}

// An impulse far from the borders gives the product of the two kernels:
// g(i) h(j) for hGradient, h(i) g(j) for vGradient.
TYPED_TEST(DericheTyped, ImpulseResponsesAreTheClosedFormKernels) {
  using T = TypeParam;
  for (const double alpha : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE("alpha " + std::to_string(alpha));
    const double e = std::exp(-alpha);
    const double k = std::pow(1 - e, 4) / (1 + 2 * alpha * e - e * e);
    // g is the smoothing kernel, which is symmetric. hk is the derivative kernel, which is odd, is
    // zero at 0 and equals -(1 - e)^2 = -0.39958 at m = 1 when alpha is 1.
    const auto g = [&](int m) {
      return k * (1 + alpha * std::abs(m)) * std::exp(-alpha * std::abs(m));
    };
    const auto hk = [&](int m) {
      return m == 0 ? 0.0
                    : -(m > 0 ? 1 : -1) * (1 - e) * (1 - e) * std::abs(m) *
                          std::exp(-alpha * (std::abs(m) - 1));
    };
    // With size 61 and the centre at 30, the impulse is 30 samples from every border.
    const int size = 61;
    const int c = 30;
    PixelMatrix<T> impulse(size, size);
    impulse.setZeros();
    impulse(c, c) = T(1);
    DericheGradient<T> d(static_cast<T>(alpha));
    PixelMatrix<T> h = impulse;
    d.hGradient(h);
    PixelMatrix<T> v = impulse;
    d.vGradient(v);
    for (int i = 0; i < size; ++i) {
      for (int j = 0; j < size; ++j) {
        // A tolerance of 2e-6 is absolute. The same bound is used for every element type in the
        // suite.
        ASSERT_NEAR(static_cast<double>(h(i, j)), g(i - c) * hk(j - c), 2e-6) << i << ", " << j;
        ASSERT_NEAR(static_cast<double>(v(i, j)), hk(i - c) * g(j - c), 2e-6) << i << ", " << j;
      }
    }
  }

  // At alpha 1 the responses beside the impulse are products of the
  // smoothing weights k = 0.099762 (a5) and 0.073401 (a7) with the
  // derivative's scale -0.39958 (c1), frozen to five digits.
  PixelMatrix<T> impulse(9, 9);
  impulse.setZeros();
  impulse(4, 4) = T(1);
  PixelMatrix<T> h = impulse;
  // h(4, 5) = g(0) hk(1) = k * -0.39958. h(5, 5) = g(1) hk(1), where g(1) = 2 k e = 0.073401. h(3,
  // 3) = g(-1) hk(-1) takes the opposite sign.
  DericheGradient<T>(T(1)).hGradient(h);
  EXPECT_NEAR(static_cast<double>(h(4, 5)), 0.099762 * -0.39958, 1e-6);
  EXPECT_NEAR(static_cast<double>(h(5, 5)), 0.073401 * -0.39958, 1e-6);
  EXPECT_NEAR(static_cast<double>(h(3, 3)), 0.073401 * 0.39958, 1e-6);
}

TYPED_TEST(DericheTyped, RampsAndConstantsAwayFromAndAtTheBorders) {
  using T = TypeParam;
  // The ramp changes only along j, so the vertical gradient is zero. Far from the borders, the
  // horizontal gradient is 2 (1 - e^2) = 2 (1 - 0.13534) = 1.7293.
  const int size = 80;
  PixelMatrix<T> ramp(size, size);
  PixelMatrix<T> ones(size, size);
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      ramp(i, j) = static_cast<T>(j);
      ones(i, j) = T(1);
    }
  DericheGradient<T> d(T(1));
  const double e = std::exp(-1.0);
  PixelMatrix<T> h = ramp;
  d.hGradient(h);
  PixelMatrix<T> v = ramp;
  d.vGradient(v);
  EXPECT_NEAR(static_cast<double>(h(40, 40)), 2 * (1 - e * e), 1e-4);
  EXPECT_NEAR(static_cast<double>(h(40, 40)), 1.7293, 1e-4);
  EXPECT_NEAR(static_cast<double>(v(40, 40)), 0.0, 1e-4);

  // For a constant image, the interior gradient is 0. At column 0 the zero outside makes a step
  // up, which gives d^2 = 0.39958. The last column is its mirror image, so it gives -0.39958.
  PixelMatrix<T> edges = ones;
  d.hGradient(edges);
  EXPECT_NEAR(static_cast<double>(edges(40, 40)), 0.0, 1e-4);
  EXPECT_NEAR(static_cast<double>(edges(40, 0)), 0.39958, 1e-4) << "the outside counts as 0";
  EXPECT_NEAR(static_cast<double>(edges(40, size - 1)), -0.39958, 1e-4);
}

// vGradient is compared with hGradient of the transpose within 1e-3, not bit for bit. After that,
// gradient1 must equal vGradient exactly and gradient2 must equal hGradient exactly.
TYPED_TEST(DericheTyped, VerticalIsTheTransposeOfHorizontalAndTheAliasesAgree) {
  using T = TypeParam;
  const PixelMatrix<T> m = randomMatrix<T>(17, 23, 5);
  DericheGradient<T> d(T(0.8));
  PixelMatrix<T> v = m;
  d.vGradient(v);
  PixelMatrix<T> ht(m.transpose());
  d.hGradient(ht);
  for (int i = 0; i < 17; ++i)
    for (int j = 0; j < 23; ++j)
      EXPECT_NEAR(static_cast<double>(v(i, j)), static_cast<double>(ht(j, i)), 1e-3);

  PixelMatrix<T> g1 = m;
  d.gradient1(g1);
  expectSameBits(g1, v);
  PixelMatrix<T> h = m;
  d.hGradient(h);
  PixelMatrix<T> g2 = m;
  d.gradient2(g2);
  expectSameBits(g2, h);
}

// The column pass runs over blocks of columns; it must give, bit for bit,
// what the line filter gives on each column.
TYPED_TEST(DericheTyped, BlockedColumnsMatchThePlainFilterBitForBit) {
  using T = TypeParam;
  const unsigned int seed = 20240612;
  SCOPED_TRACE("seed " + std::to_string(seed));
  // The shapes include single rows and single columns, two-sample lines and widths of 64, 65 and
  // 200, so the column pass is checked on widths of many sizes.
  const int sizes[][2] = {{1, 1}, {1, 7}, {2, 2}, {3, 1}, {5, 64}, {9, 65}, {70, 3}, {33, 200}};
  // n goes up by one for each matrix, so each combination of alpha and shape gets its own random
  // input, and all of them can be reproduced from the one traced seed.
  unsigned int n = seed;
  for (const double alpha : {0.5, 1.0, 2.0}) {
    const Coefficients<T> c(static_cast<T>(alpha));
    DericheGradient<T> d(static_cast<T>(alpha));
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
      const PixelMatrix<T> m = randomMatrix<T>(size[0], size[1], n++);
      PixelMatrix<T> h = m;
      d.hGradient(h);
      PixelMatrix<T> plainH = m;
      // hGradient takes the scaled derivative along rows and smoothing along columns; vGradient,
      // checked next, takes the opposite pairing.
      plainFilter(plainH, c.derivative, c.smoothing, c.b1, c.b2, c.scale, T(1));
      expectSameBits(h, plainH);
      PixelMatrix<T> v = m;
      d.vGradient(v);
      PixelMatrix<T> plainV = m;
      plainFilter(plainV, c.smoothing, c.derivative, c.b1, c.b2, T(1), c.scale);
      expectSameBits(v, plainV);
    }
  }
}

// Lines of one sample have no neighbour to differentiate against (their
// values are checked against the plain filter above).
TEST(DericheGradient, ShortLinesAndEmptyMatrices) {
  // A one-sample line gives y[0] = 0 * x[0] and z[0] = 0, so the result is zero: vGradient zeroes
  // a single row and hGradient zeroes a single column.
  DericheGradient<float> d(1.0f);
  PixelMatrix<float> row = randomMatrix<float>(1, 4, 3);
  d.vGradient(row);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(row(0, j), 0.0f);
  PixelMatrix<float> column = randomMatrix<float>(3, 1, 4);
  d.hGradient(column);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(column(i, 0), 0.0f);

  // Matrices with no elements must go through both gradients without throwing and keep their
  // shape.
  PixelMatrix<float> empty;
  d.hGradient(empty);
  d.vGradient(empty);
  EXPECT_EQ(empty.getSize1(), 0);
  PixelMatrix<float> noColumns(3, 0);
  d.hGradient(noColumns);
  d.vGradient(noColumns);
  EXPECT_EQ(noColumns.getSize1(), 3);
  EXPECT_EQ(noColumns.getSize2(), 0);
}

TEST(DericheGradient, AlphaMustBePositiveAndVolumesAreRefused) {
  const std::string where = "DericheGradient<T>::DericheGradient(T)";
  const std::string what = "Alpha must be a positive number";
  // Zero, negative, NaN and infinite alphas each raise ValueError with the same place and message,
  // for double, float and long double.
  expectErrors({
      {"0", [] { DericheGradient<double> d(0.0); }, typeid(ValueError), where, what},
      {"-1", [] { DericheGradient<double> d(-1.0); }, typeid(ValueError), where, what},
      {"NaN", [] { DericheGradient<float> d(std::numeric_limits<float>::quiet_NaN()); },
       typeid(ValueError), where, what},
      {"infinity",
       [] { DericheGradient<long double> d(std::numeric_limits<long double>::infinity()); },
       typeid(ValueError), where, what},
  });

  DericheGradient<double> d(1.0);
  VoxelMatrix<double> v(2, 3, 4);
  v.fill(2.5);
  const VoxelMatrix<double> original = v;
  // Each volume call is refused with ProgramError, and apply through the VoxelMatrixProcessing
  // base reports gradient1 as the place. The closing check expects the volume still to equal its
  // copy.
  expectErrors(
      {
          {"gradient1", [&] { d.gradient1(v); }, typeid(ProgramError),
           "void DericheGradient<T>::gradient1(VolumeMatrix<T>&)", "Method not available yet"},
          {"gradient2", [&] { d.gradient2(v); }, typeid(ProgramError),
           "void DericheGradient<T>::gradient2(VolumeMatrix<T>&)", "Method not available yet"},
          {"gradient3", [&] { d.gradient3(v); }, typeid(ProgramError),
           "void DericheGradient<T>::gradient3(VolumeMatrix<T>&)", "Method not available yet"},
          {"apply", [&] { static_cast<VoxelMatrixProcessing<double>&>(d).apply(v); },
           typeid(ProgramError), "void DericheGradient<T>::gradient1(VolumeMatrix<T>&)",
           "Method not available yet"},
      },
      [&] { EXPECT_EQ(v, original); });
}

}  // namespace
