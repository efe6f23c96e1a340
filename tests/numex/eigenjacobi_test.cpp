/*
 * Tests SquareMatrix<T>::eigenJacobi, which gives the eigenvalues and eigenvector columns of the
 * symmetric matrix held in the upper triangle, in decreasing order when asked through eigenSort.
 * expectEigenSystem checks a result with helpers from matrixtesting.h: the residual of A V = V
 * diag(values), orthonormal columns, a determinant of +1 and the order. Fixed cases pin exact
 * outputs and the sign convention of columns; random, Hilbert and nearly isotropic matrices check
 * accuracy and that the iteration ends. Non-finite input and integer element types must throw
 * before either output changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "foundation/matherror.h"
#include "foundation/rangeerror.h"
#include "foundation/typeerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// Checks A v = lambda v for every column, the orthonormality of the
// columns, a determinant of +1, and with sorting decreasing values.
template <class T>
void expectEigenSystem(const SquareMatrix<T>& a, const Vector<T>& values,
                       const SquareMatrix<T>& vectors, bool sorted) {
  const int n = a.getSize();
  ASSERT_EQ(values.getSize(), n);
  ASSERT_EQ(vectors.getSize(), n);
  // The tolerance grows with the largest entry but never drops below plain roundoff.
  const long double scale = std::max(1.0L, largestMagnitude(a));
  const long double tolerance = roundoff<T>(n) * scale;
  // The lower triangle is not read: A is the symmetric upper triangle.
  SquareMatrix<T> symmetric = a;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) symmetric(i, j) = a(j, i);
  }
  // The lambda gives entry (i, j) of V diag(values), V(i, j) times value j, to be matched by A V.
  EXPECT_LT(productError(
                symmetric, vectors,
                [&](int i, int j) { return static_cast<long double>(vectors(i, j)) * values[j]; }),
            tolerance);
  EXPECT_LT(orthogonalityError(vectors), roundoff<T>(n));
  // The cofactor determinant is checked only for n up to 6.
  if (n <= 6) {
    EXPECT_NEAR(cofactorDeterminant(vectors), 1.0L, roundoff<T>(n));
  }
  if (sorted) {
    for (int k = 1; k < n; ++k) EXPECT_GE(values[k - 1], values[k]);
  }
}

template <class T>
class EigenJacobi : public ::testing::Test {};
TYPED_TEST_SUITE(EigenJacobi, FloatingElementTypes);

TYPED_TEST(EigenJacobi, SmallFixedCases) {
  using T = TypeParam;
  Vector<T> values;
  SquareMatrix<T> vectors;
  // An empty matrix gives empty outputs.
  SquareMatrix<T>().eigenJacobi(values, vectors, true);
  EXPECT_EQ(values.getSize(), 0);
  EXPECT_EQ(vectors.getSize(), 0);

  squareOf<T>({{T(-4.5)}}).eigenJacobi(values, vectors, false);
  EXPECT_EQ(elements(values), (std::vector<T>{T(-4.5)}));
  EXPECT_EQ(entries(vectors), (std::vector<std::vector<T>>{{1}}));

  const SquareMatrix<T> diagonal = squareOf<T>({{2, 0}, {0, 5}});
  diagonal.eigenJacobi(values, vectors, false);
  EXPECT_EQ(elements(values), (std::vector<T>{2, 5}));
  EXPECT_EQ(entries(vectors), (std::vector<std::vector<T>>{{1, 0}, {0, 1}}));
  diagonal.eigenJacobi(values, vectors, true);
  // Sorting (2, 5) swaps the columns; one column is also negated so the determinant stays +1,
  // leaving -0 at (1, 1).
  EXPECT_EQ(elements(values), (std::vector<T>{5, 2}));
  EXPECT_EQ(entries(vectors), (std::vector<std::vector<T>>{{0, -1}, {1, 0}}));
  EXPECT_TRUE(std::signbit(vectors(1, 1)));

  // theta = 0 takes t = -1: values (3, -1), columns (h, h) and (-h, h).
  const T h = std::sqrt(T(0.5));
  for (const bool sort : {false, true}) {
    squareOf<T>({{1, 2}, {2, 1}}).eigenJacobi(values, vectors, sort);
    EXPECT_NEAR(values[0], T(3), 4 * std::numeric_limits<T>::epsilon());
    EXPECT_NEAR(values[1], T(-1), 4 * std::numeric_limits<T>::epsilon());
    // Rows of the expected columns (h, h) and (-h, h).
    const T expected[2][2] = {{h, -h}, {h, h}};
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j)
        EXPECT_NEAR(vectors(i, j), expected[i][j], 4 * std::numeric_limits<T>::epsilon());
    }
  }
}

TYPED_TEST(EigenJacobi, LowerTriangleInputAndOutputAliasing) {
  using T = TypeParam;
  const SquareMatrix<T> upper = squareOf<T>({{4, 1, -2}, {1, 3, 0.5}, {-2, 0.5, 1}});
  SquareMatrix<T> skewed = upper;
  skewed(1, 0) = T(100);
  // The lower triangle holds unrelated values and a NaN; the results must match the clean matrix
  // exactly, and the input is not modified.
  skewed(2, 0) = std::numeric_limits<T>::quiet_NaN();
  Vector<T> v1;
  SquareMatrix<T> e1;
  upper.eigenJacobi(v1, e1, true);
  Vector<T> v2;
  SquareMatrix<T> e2;
  skewed.eigenJacobi(v2, e2, true);
  EXPECT_EQ(v1, v2);
  EXPECT_EQ(e1, e2);
  EXPECT_TRUE(std::isnan(skewed(2, 0)));
  EXPECT_EQ(skewed(1, 0), T(100));

  SquareMatrix<T> self = upper;
  Vector<T> v3;
  // The matrix is both input and vectors output, and the results must still match.
  self.eigenJacobi(v3, self, true);
  EXPECT_EQ(v3, v1);
  EXPECT_EQ(self, e1);
  expectEigenSystem(upper, v1, e1, true);
}

TYPED_TEST(EigenJacobi, RandomSymmetricMatrices) {
  using T = TypeParam;
  std::mt19937 engine(31337);
  for (int n = 1; n <= 9; ++n) {
    for (int trial = 0; trial < 4; ++trial) {
      SCOPED_TRACE(testing::Message() << "n = " << n << ", trial " << trial);
      const SquareMatrix<T> a(randomMatrix<T>(n, n, engine));
      Vector<T> values;
      SquareMatrix<T> vectors;
      // Sorted and unsorted runs alternate by trial.
      a.eigenJacobi(values, vectors, trial % 2 == 0);
      expectEigenSystem(a, values, vectors, trial % 2 == 0);
    }
  }
  SquareMatrix<T> hilbert;
  hilbert.setHilbert(6);
  Vector<T> values;
  SquareMatrix<T> vectors;
  hilbert.eigenJacobi(values, vectors, true);
  expectEigenSystem(hilbert, values, vectors, true);
  // Hilbert matrices are positive definite; the smallest value of order 6,
  // about 1.1e-7, is below the rounding of float.
  if constexpr (!std::is_same_v<T, float>) {
    EXPECT_GT(values[5], T(0));
  }
}

// The identity with symmetric off-diagonals below the rounding of 1: such
// near-isotropic matrices made the exact-zero rule rotate for ever.
TYPED_TEST(EigenJacobi, NearlyRepeatedEigenvaluesEnd) {
  using T = TypeParam;
  // About 1e-8 for float and 2e-17 for double: below half the spacing of
  // the floating numbers next to 1.
  const T tiny = std::numeric_limits<T>::epsilon() / 12;
  std::mt19937 engine(2718);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int n = 3; n <= 6; ++n) {
    for (int trial = 0; trial < 25; ++trial) {
      SquareMatrix<T> a;
      a.setIdentity(n);
      for (int i = 0; i < n; ++i) {
        // Both triangles are set so the matrix is symmetric.
        for (int j = i + 1; j < n; ++j) a(i, j) = a(j, i) = tiny * static_cast<T>(uniform(engine));
      }
      Vector<T> values;
      SquareMatrix<T> vectors;
      a.eigenJacobi(values, vectors, true);
      for (int k = 0; k < n; ++k)
        EXPECT_NEAR(values[k], T(1), 8 * std::numeric_limits<T>::epsilon());
      EXPECT_LT(orthogonalityError(vectors), roundoff<T>(n));
      EXPECT_NEAR(cofactorDeterminant(vectors), 1.0L, roundoff<T>(n));
    }
  }
}

TYPED_TEST(EigenJacobi, NonFiniteElementsAreRefusedBeforeTheOutputsChange) {
  using T = TypeParam;
  for (const T bad : {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity()}) {
    for (const auto& place : {std::pair{0, 0}, std::pair{0, 2}, std::pair{2, 2}}) {
      SquareMatrix<T> a;
      a.setIdentity(3);
      a(place.first, place.second) = bad;
      // Outputs are preset with sizes the call would change, so a change made before the throw
      // would show.
      Vector<T> values{T(7)};
      SquareMatrix<T> vectors;
      vectors.setZeros(2);
      expectError<MathError>([&] { a.eigenJacobi(values, vectors, true); },
                             "SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const",
                             "Matrix holds a non-finite value");
      EXPECT_EQ(elements(values), (std::vector<T>{T(7)}));
      EXPECT_EQ(vectors.getSize(), 2);
    }
  }
}

TEST(EigenSort, SelectionWithColumnNegation) {
  Vector<double> values{1, 1, 1};
  SquareMatrix<double> vectors;
  vectors.setIdentity(3);
  // Equal values cause no swap and no negation.
  SquareMatrix<double>::eigenSort(values, vectors);
  EXPECT_EQ(elements(values), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(entries(vectors), (Rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));

  // (1, 3, 3): step 0 takes the first 3 (index 1), step 1 the other.
  values = Vector<double>{1, 3, 3};
  SquareMatrix<double> columns = squareOf<double>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  SquareMatrix<double>::eigenSort(values, columns);
  EXPECT_EQ(elements(values), (std::vector<double>{3, 3, 1}));
  // The columns end in the order 1, 2, 0, an even permutation, and no column is left negated.
  EXPECT_EQ(entries(columns), (Rows{{2, 3, 1}, {5, 6, 4}, {8, 9, 7}}));

  Vector<int> ints{2, 5};
  SquareMatrix<int> intVectors;
  intVectors.setIdentity(2);
  // eigenSort works for int, applying the same swap and negation.
  SquareMatrix<int>::eigenSort(ints, intVectors);
  EXPECT_EQ(elements(ints), (std::vector<int>{5, 2}));
  EXPECT_EQ(entries(intVectors), (std::vector<std::vector<int>>{{0, -1}, {1, 0}}));

  Vector<double> tooShort{1, 2};
  // Fewer values than columns raise RangeError.
  expectError<RangeError>([&] { SquareMatrix<double>::eigenSort(tooShort, vectors); },
                          "void SquareMatrix<T>::eigenSort(...)", "Index out of range");
}

TEST(EigenJacobi, IntegerMatricesAreRefused) {
  const SquareMatrix<int> a = squareOf<int>({{1, 0}, {0, 2}});
  Vector<int> values{9};
  SquareMatrix<int> vectors;
  expectError<TypeError>([&] { a.eigenJacobi(values, vectors, false); },
                         "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const",
                         "Method not available for type 'int'");
  // The refused call left both outputs unchanged.
  EXPECT_EQ(elements(values), (std::vector<int>{9}));
  EXPECT_EQ(vectors.getSize(), 0);

  // The rotation itself computes in int.
  SquareMatrix<int> m = squareOf<int>({{3, 5}, {0, 0}});
  m.jacobiRotate(0, 0, 0, 1, 1, 0);
  EXPECT_EQ(entries(m), (std::vector<std::vector<int>>{{-2, 8}, {0, 0}}));
}

}  // namespace
