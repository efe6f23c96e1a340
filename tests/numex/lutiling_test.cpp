// The tiled LU decomposition, solve, determinant and inverse against a
// plain transcription of the unblocked elimination and substitution they
// replaced: bit for bit on seeded random, graded, pivoting, near-singular
// and singular matrices of sizes on and off the tile and panel edges, on
// the baseline instruction set and on AVX2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/matherror.h"
#include "matrixtesting.h"
#include "support/instructionset.h"
#include "support/plainlu.h"
#include "support/typelists.h"

namespace {

constexpr unsigned kSeed = 20250219;
const long double kPivotTolerance = 2.384185791015625e-06L;

// --- Comparison ---

// The same value bit for bit, zeros' signs included; NaNs match any NaN,
// since which NaN an operation passes on depends on an operand order the
// compiler is free to pick for a product.
template <class T>
bool sameValue(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

template <class T>
::testing::AssertionResult sameMatrix(const Matrix<T>& expected, const Matrix<T>& actual) {
  if (expected.getSize1() != actual.getSize1() || expected.getSize2() != actual.getSize2())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int i = 0; i < expected.getSize1(); ++i)
    for (int j = 0; j < expected.getSize2(); ++j)
      if (!sameValue(expected(i, j), actual(i, j)))
        return ::testing::AssertionFailure()
               << "element (" << i << ", " << j << "): " << expected(i, j) << " expected, "
               << actual(i, j) << " found";
  return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult sameVector(const Vector<T>& expected, const Vector<T>& actual) {
  if (expected.getSize() != actual.getSize()) return ::testing::AssertionFailure() << "sizes";
  for (int i = 0; i < expected.getSize(); ++i)
    if (!sameValue(expected[i], actual[i]))
      return ::testing::AssertionFailure()
             << "element " << i << ": " << expected[i] << " expected, " << actual[i] << " found";
  return ::testing::AssertionSuccess();
}

// --- Inputs ---

template <class T>
using Generator = std::function<SquareMatrix<T>(int n, std::mt19937& rng)>;

template <class T>
struct MatrixCase {
  const char* name;
  Generator<T> make;
};

template <class T>
SquareMatrix<T> uniform(int n, std::mt19937& rng) {
  return SquareMatrix<T>(randomMatrix<T>(n, n, rng));
}

template <class T>
std::vector<MatrixCase<T>> matrixCases() {
  return {
      {"uniform", uniform<T>},
      // Few distinct values: equal scaled candidates (the last row wins),
      // exact cancellations and exactly singular minors.
      {"small integers",
       [](int n, std::mt19937& rng) {
         std::uniform_int_distribution<int> value(-2, 2);
         SquareMatrix<T> m(static_cast<unsigned int>(n));
         for (int i = 0; i < n; ++i)
           for (int j = 0; j < n; ++j) m(i, j) = static_cast<T>(value(rng));
         return m;
       }},
      // Rows of very different magnitudes, where the implicit scaling
      // decides the pivots.
      {"graded rows",
       [](int n, std::mt19937& rng) {
         SquareMatrix<T> m = uniform<T>(n, rng);
         std::uniform_int_distribution<int> exponent(-12, 12);
         for (int i = 0; i < n; ++i) m[i] *= static_cast<T>(std::ldexp(1.0, exponent(rng)));
         return m;
       }},
      // The largest element of each column sits in the last rows, so that
      // nearly every step exchanges rows.
      {"reversed dominance",
       [](int n, std::mt19937& rng) {
         SquareMatrix<T> m = uniform<T>(n, rng);
         for (int j = 0; j < n; ++j) m(n - 1 - j, j) += static_cast<T>(4 * n);
         return m;
       }},
      // The last row nearly the sum of the first two: a last pivot near the
      // tolerance, sometimes under it.
      {"near-singular",
       [](int n, std::mt19937& rng) {
         SquareMatrix<T> m = uniform<T>(n, rng);
         if (n >= 3) {
           std::uniform_real_distribution<double> noise(-1e-4, 1e-4);
           for (int j = 0; j < n; ++j) m(n - 1, j) = m(0, j) + m(1, j) + static_cast<T>(noise(rng));
         }
         return m;
       }},
      // A repeated row: singular in exact arithmetic.
      {"repeated row",
       [](int n, std::mt19937& rng) {
         SquareMatrix<T> m = uniform<T>(n, rng);
         if (n >= 2) m[n - 1] = m[n / 3];
         return m;
       }},
      // A zero column: no pivot at its step.
      {"zero column",
       [](int n, std::mt19937& rng) {
         SquareMatrix<T> m = uniform<T>(n, rng);
         for (int i = 0; i < n; ++i) m(i, n / 2) = T(0);
         return m;
       }},
      // A NaN and an infinity: no pivot is found once they have spread.
      {"not finite",
       [](int n, std::mt19937& rng) {
         SquareMatrix<T> m = uniform<T>(n, rng);
         std::uniform_int_distribution<int> index(0, n - 1);
         m(index(rng), index(rng)) = std::numeric_limits<T>::quiet_NaN();
         if (n > 5) m(index(rng), index(rng)) = std::numeric_limits<T>::infinity();
         return m;
       }},
  };
}

// Sizes around the register tiles (2 to 16 columns, 2 or 4 rows), the
// elimination panels (32 and 48 columns) and the inverse's panels of 64.
const int kSizes[] = {1, 2, 3, 4, 5, 9, 17, 31, 33, 47, 49, 65, 130, 261};

// Decomposes a with luDecomp and with the plain form under the same
// tolerance and expects the same pivots, sign and elements, or a
// MathError after the same exchanges. Returns the plain decomposition, or
// an empty matrix when a is singular.
template <class T>
SquareMatrix<T> expectSameDecomposition(const SquareMatrix<T>& a, T tolerance, Vector<int>& pivots,
                                        int& sign) {
  SquareMatrix<T> expected = a;
  int failedStep = 0;
  sign = plainLuDecomp(expected, pivots, tolerance, failedStep);
  SquareMatrix<T> actual = a;
  Vector<int> actualPivots;
  if (sign == 0) {
    // A partly decomposed matrix is no result; the exchanges made up to
    // the failing step are. Entries of steps that chose no row hold
    // nothing defined.
    EXPECT_THROW(actual.luDecomp(actualPivots, tolerance), MathError);
    for (int j = 0; j <= failedStep; ++j)
      if (pivots[j] >= 0) {
        EXPECT_EQ(actualPivots[j], pivots[j]) << "step " << j;
      }
    return SquareMatrix<T>();
  }
  EXPECT_EQ(actual.luDecomp(actualPivots, tolerance), sign);
  EXPECT_EQ(elements(actualPivots), elements(pivots));
  EXPECT_TRUE(sameMatrix<T>(expected, actual));
  return expected;
}

template <class T>
class LuTiling : public ::testing::Test {};
TYPED_TEST_SUITE(LuTiling, FloatingElementTypes);

// The decomposition with the tolerance of det and inverse, then det, one
// solve and the inverse.
TYPED_TEST(LuTiling, SameBitsAsThePlainElimination) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::mt19937 rng(kSeed);
  const T tolerance = static_cast<T>(kPivotTolerance);
  for (const bool wide : {false, true}) {
    const InstructionSet instructions(wide);
    for (const MatrixCase<T>& matrixCase : matrixCases<T>()) {
      for (const int n : kSizes) {
        SCOPED_TRACE(testing::Message()
                     << InstructionSet::name(wide) << ", " << matrixCase.name << ", n " << n);
        const SquareMatrix<T> a = matrixCase.make(n, rng);
        Vector<int> pivots;
        int sign = 0;
        const SquareMatrix<T> lu = expectSameDecomposition(a, tolerance, pivots, sign);
        if (sign == 0) {
          EXPECT_EQ(a.det(), T(0));
          EXPECT_THROW(a.inverse(), MathError);
          continue;
        }
        T det = static_cast<T>(sign);
        for (int k = 0; k < n; ++k) det = det * lu(k, k);
        EXPECT_TRUE(sameValue(det, a.det()));

        // A NaN and an infinity in b travel through the substitution too.
        Vector<T> b = randomMatrix<T>(1, n, rng)[0];
        if (n > 2) {
          b[n / 2] = std::numeric_limits<T>::quiet_NaN();
          b[n - 1] = std::numeric_limits<T>::infinity();
        }
        Vector<T> expected = b;
        plainSubstitute(
            lu, pivots, [&expected](int i) { return &expected[i]; }, 1);
        Vector<T> x = b;
        lu.luSolve(x, pivots);
        EXPECT_TRUE(sameVector(expected, x));

        EXPECT_TRUE(sameMatrix<T>(plainInverse(lu, pivots), a.inverse()));
      }
    }
  }
}

// A caller's own tolerance, 0 included, decides at the same step.
TYPED_TEST(LuTiling, CallerTolerances) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::mt19937 rng(kSeed + 1);
  for (const bool wide : {false, true}) {
    const InstructionSet instructions(wide);
    int singular = 0;
    for (const T tolerance : {T(0), T(1e-3), T(0.05), T(0.5)}) {
      for (const int n : {6, 40, 70}) {
        SCOPED_TRACE(testing::Message()
                     << InstructionSet::name(wide) << ", tolerance " << tolerance << ", n " << n);
        Vector<int> pivots;
        int sign = 0;
        expectSameDecomposition(uniform<T>(n, rng), tolerance, pivots, sign);
        singular += sign == 0 ? 1 : 0;
      }
    }
    EXPECT_GT(singular, 0) << "no tolerance was reached";
    EXPECT_LT(singular, 12) << "every decomposition failed";
  }
}

}  // namespace
