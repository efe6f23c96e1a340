#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "foundation/matherror.h"
#include "foundation/typeerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

using Rows = std::vector<std::vector<double>>;

template <class T>
class LuDecomposition : public ::testing::Test {};
TYPED_TEST_SUITE(LuDecomposition, FloatingElementTypes);

TYPED_TEST(LuDecomposition, FixedCases) {
  using T = TypeParam;
  const T eps = 4 * std::numeric_limits<T>::epsilon();
  SquareMatrix<T> empty;
  Vector<int> pivots{5};
  EXPECT_EQ(empty.luDecomp(pivots, T(0)), 1);
  EXPECT_EQ(pivots.getSize(), 0);
  EXPECT_EQ(empty.det(), T(1));
  EXPECT_EQ(empty.inverse().getSize(), 0);

  SquareMatrix<T> exchange = squareOf<T>({{0, 1}, {1, 0}});
  EXPECT_EQ(exchange.det(), T(-1));
  EXPECT_EQ(exchange.luDecomp(pivots, T(0)), -1);
  EXPECT_EQ(elements(pivots), (std::vector<int>{1, 1}));

  SquareMatrix<T> a = squareOf<T>({{1, 2}, {3, 4}});
  EXPECT_NEAR(a.det(), T(-2), eps);
  EXPECT_EQ(a.luDecomp(pivots, T(0)), -1);
  EXPECT_EQ(elements(pivots), (std::vector<int>{1, 1}));
  EXPECT_EQ(a(0, 0), T(3));
  EXPECT_EQ(a(0, 1), T(4));
  EXPECT_EQ(a(1, 0), T(1) / T(3));
  EXPECT_NEAR(a(1, 1), T(2) / T(3), eps);

  const SquareMatrix<T> inverse = squareOf<T>({{1, 2}, {3, 4}}).inverse();
  const T expected[2][2] = {{-2, 1}, {T(1.5), T(-0.5)}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(inverse(i, j), expected[i][j], 4 * eps);
  }
  EXPECT_EQ(entries(squareOf<T>({{2, 0}, {0, 4}}).inverse()),
            (std::vector<std::vector<T>>{{T(0.5), 0}, {0, T(0.25)}}));
}

TYPED_TEST(LuDecomposition, SingularMatrices) {
  using T = TypeParam;
  // Both scaled candidates of column 0 are 0.5: the last row wins, and the
  // second pivot is 0.
  SquareMatrix<T> dependent = squareOf<T>({{1, 2}, {2, 4}});
  const SquareMatrix<T> before = dependent;
  EXPECT_EQ(dependent.det(), T(0));
  const auto invert = [&] { dependent.inverse(); };
  expectError<MathError>(invert, "int SquareMatrix<T>::luDecomp(...)", "This matrix is singular");
  EXPECT_NE(callStackOf(invert).find("[1] SquareMatrix<T> SquareMatrix<T>::inverse() const"),
            std::string::npos);
  EXPECT_EQ(dependent, before);
  Vector<int> pivots;
  EXPECT_THROW(dependent.luDecomp(pivots, T(0)), MathError);
  EXPECT_EQ(pivots[0], 1);
  EXPECT_EQ(squareOf<T>({{0, 0}, {1, 1}}).det(), T(0));

  // The tolerance is absolute, and a pivot equal to it is singular.
  EXPECT_EQ(squareOf<T>({{T(1e-6), 0}, {0, T(1e-6)}}).det(), T(0));
  EXPECT_EQ(squareOf<T>({{T(2.4e-6), 0}, {0, 1}}).det(), T(2.4e-6));
  EXPECT_EQ(squareOf<T>({{T(2.384185791015625e-06L), 0}, {0, 1}}).det(), T(0));

  // All-NaN pivot candidates find no pivot row: singular, not an index
  // past the matrix.
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const SquareMatrix<T> undefined = squareOf<T>({{nan, 1}, {nan, 1}});
  EXPECT_EQ(undefined.det(), T(0));
  expectError<MathError>([&] { undefined.inverse(); }, "int SquareMatrix<T>::luDecomp(...)",
                         "This matrix is singular");
}

// A A^-1 = I, A x = b, and the determinant against cofactor expansion, on
// seeded random matrices of orders 1 to 40.
TYPED_TEST(LuDecomposition, RandomSystems) {
  using T = TypeParam;
  std::mt19937 engine(424242);
  for (const int n : {1, 2, 3, 4, 5, 6, 9, 17, 40}) {
    SCOPED_TRACE(n);
    SquareMatrix<T> a(randomMatrix<T>(n, n, engine));
    // Diagonal dominance keeps every pivot well above the tolerance.
    for (int i = 0; i < n; ++i) a(i, i) += static_cast<T>(n);
    const SquareMatrix<T> before = a;
    const SquareMatrix<T> inverse = a.inverse();
    EXPECT_EQ(a, before);
    const long double tolerance = roundoff<T>(n);
    EXPECT_LT(productError(a, inverse, [](int i, int j) { return i == j ? 1.0L : 0.0L; }),
              tolerance);

    const Vector<T> x = randomMatrix<T>(1, n, engine)[0];
    Vector<T> b = a * x;
    SquareMatrix<T> lu = a;
    Vector<int> pivots;
    const int sign = lu.luDecomp(pivots, T(0));
    lu.luSolve(b, pivots);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], tolerance);

    // The inverse solves all columns of the identity at once; each must be
    // bit for bit the solve of that column alone.
    for (int j = 0; j < n; ++j) {
      Vector<T> column(static_cast<unsigned int>(n));
      column.setCanonical(j);
      lu.luSolve(column, pivots);
      EXPECT_EQ(column, inverse.getColumn(j));
    }

    if (n <= 6) {
      const long double expected = cofactorDeterminant(a);
      EXPECT_NEAR(a.det(), expected, tolerance * std::fabs(expected));
    }
    EXPECT_EQ(std::abs(sign), 1);
  }
}

// Hilbert matrices: the determinant of order 5 is 1 / 266716800000, while
// order 6 has a pivot below the absolute tolerance and reads as singular.
TEST(LuDecomposition, HilbertDeterminants) {
  SquareMatrix<double> h;
  h.setHilbert(5);
  EXPECT_NEAR(h.det(), 1.0 / 266716800000.0, 1e-9 / 266716800000.0);
  const SquareMatrix<double> inverse = h.inverse();
  EXPECT_LT(productError(h, inverse, [](int i, int j) { return i == j ? 1.0L : 0.0L; }), 1e-9L);
  h.setHilbert(6);
  EXPECT_EQ(h.det(), 0.0);
}

TEST(LuDecomposition, IntegerMatricesAreRefused) {
  const SquareMatrix<int> a = squareOf<int>({{1, 2}, {3, 4}});
  const char* const what = "Method not available for type 'int'";
  expectError<TypeError>([&] { a.det(); }, "int SquareMatrix<int>::luDecomp(...)", what);
  expectError<TypeError>([&] { a.inverse(); }, "int SquareMatrix<int>::luDecomp(...)", what);
  Vector<int> b{1, 1};
  expectError<TypeError>(
      [&] {
        a.luSolve(b, Vector<int>{0, 1});
      },
      "void SquareMatrix<int>::luSolve(...) const", what);
}

}  // namespace
