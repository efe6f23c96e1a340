/*
 * Tests the static tridiagonal solvers of SquareMatrix over each floating element type. Each call
 * takes the right-hand side x, overwrites it with the solution, and then takes the diagonal d of n
 * elements and two off-diagonal vectors of n − 1 elements. The cyclic form adds alpha at the
 * bottom-left corner (n − 1, 0) and beta at the top-right corner (0, n − 1), as the dense copy
 * below shows. The tests cover exact small systems, random systems checked by their residuals,
 * zero pivots and singular corner corrections, size checks made before x is written, and refusal
 * for int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "foundation/matherror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

template <class T>
using S = SquareMatrix<T>;

template <class T>
class Tridiagonal : public ::testing::Test {};
TYPED_TEST_SUITE(Tridiagonal, FloatingElementTypes);

TYPED_TEST(Tridiagonal, FixedSystems) {
  using T = TypeParam;
  // A tolerance of eight machine epsilons for the hand-solved systems, whose exact answers are
  // small integers or thirds.
  const T eps = 8 * std::numeric_limits<T>::epsilon();
  Vector<T> x{6};
  // A 1×1 system with empty off-diagonals: 3·x = 6 gives exactly 2, so equality is tested rather
  // than nearness.
  S<T>::tridiagSolve(x, Vector<T>{3}, Vector<T>(), Vector<T>());
  EXPECT_EQ(elements(x), (std::vector<T>{2}));

  x = Vector<T>{3, 4, 3};
  // Each row of this matrix sums to 3, 4 and 3 (2 + 1, 1 + 2 + 1, 1 + 2), so the solution is all
  // ones.
  S<T>::tridiagSolve(x, Vector<T>{2, 2, 2}, Vector<T>{1, 1}, Vector<T>{1, 1});
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], T(1), eps);

  S<T> inverse;
  // The inverse of [[2, 1], [1, 2]] is (1/3)·[[2, −1], [−1, 2]], because its determinant is 3.
  S<T>::tridiagInverse(inverse, Vector<T>{2, 2}, Vector<T>{1}, Vector<T>{1});
  const T third = T(1) / T(3);
  const T expected[2][2] = {{2 * third, -third}, {-third, 2 * third}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(inverse(i, j), expected[i][j], eps);
  }

  x = Vector<T>{6, 6, 6};
  // Every row sums to 6: row 0 is 4 + 1 + beta 1, row 1 is 1 + 4 + 1 and row 2 is 1 + 4 + alpha 1,
  // so x is all ones.
  S<T>::cyclicTridiagSolve(x, Vector<T>{4, 4, 4}, Vector<T>{1, 1}, Vector<T>{1, 1}, 1, 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], T(1), eps);

  // Corners of 0 give the plain tridiagonal solution.
  const Vector<T> d{3, -5, 4, 6};
  const Vector<T> u{1, 2, -1};
  const Vector<T> l{2, 1, 1};
  Vector<T> plain{1, 2, 3, 4};
  Vector<T> cyclic = plain;
  S<T>::tridiagSolve(plain, d, u, l);
  S<T>::cyclicTridiagSolve(cyclic, d, u, l, 0, 0);
  // The two solvers take different paths, so the tolerance is four times the tolerance used for
  // the hand-solved systems.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cyclic[i], plain[i], 4 * eps);
}

// Residuals of random diagonally dominant systems of the size the active
// contours solve, against the dense matrix with its corners.
TYPED_TEST(Tridiagonal, RandomCyclicSystemsAndInverses) {
  using T = TypeParam;
  // A fixed seed keeps the random systems, and any failure they show, reproducible.
  std::mt19937 engine(616);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  // For n = 2 the corners fall on the off-diagonal positions, so the dense matrix adds alpha and
  // beta to existing off-diagonal entries.
  for (const int n : {2, 3, 7, 300}) {
    SCOPED_TRACE(n);
    Vector<T> d(static_cast<unsigned int>(n));
    Vector<T> u(static_cast<unsigned int>(n - 1));
    Vector<T> l(static_cast<unsigned int>(n - 1));
    Vector<T> r(static_cast<unsigned int>(n));
    for (int i = 0; i < n; ++i) {
      // The diagonal lies in [3, 5], while each row's off-diagonal and corner entries sum to at
      // most 2 in absolute value. The system is therefore strictly diagonally dominant, and
      // elimination without pivoting meets no zero pivot.
      d[i] = static_cast<T>(4 + uniform(engine));
      r[i] = static_cast<T>(uniform(engine));
      if (i < n - 1) {
        u[i] = static_cast<T>(uniform(engine));
        l[i] = static_cast<T>(uniform(engine));
      }
    }
    const T alpha = static_cast<T>(uniform(engine));
    const T beta = static_cast<T>(uniform(engine));
    S<T> dense(static_cast<unsigned int>(n));
    dense.setTridiagonal(d, u, l);
    dense(n - 1, 0) += alpha;
    dense(0, n - 1) += beta;
    // The solver works in place, so it gets a copy and r stays available for the residual.
    Vector<T> x = r;
    S<T>::cyclicTridiagSolve(x, d, u, l, alpha, beta);
    // The residual dense·x − r is measured against the matrix that includes the corners, so it
    // checks the corner handling as well as the tridiagonal part.
    const Vector<T> residual = dense * x - r;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(residual[i], T(0), roundoff<T>(4));

    // Only the small sizes (2, 3 and 7) build the dense inverse. The system of 300 is checked by
    // its residual alone.
    if (n <= 40) {
      S<T> inverse;
      S<T>::tridiagInverse(inverse, d, u, l);
      // tridiagInverse has no corners, so the corner terms added above are removed before the
      // product is compared with the identity.
      dense.setTridiagonal(d, u, l);
      EXPECT_LT(productError(dense, inverse, [](int i, int j) { return i == j ? 1.0L : 0.0L; }),
                roundoff<T>(4));
    }
  }
}

TYPED_TEST(Tridiagonal, NullPivotsAndSingularCorrections) {
  using T = TypeParam;
  // [[0, 1], [1, 1]] is regular, but there is no pivoting.
  Vector<T> x{1, 2};
  expectError<MathError>(
      [&] {
        // The first pivot is the diagonal's 0, and the solver does not swap rows, so it fails even
        // though the matrix is regular.
        S<T>::tridiagSolve(x, Vector<T>{0, 1}, Vector<T>{1}, Vector<T>{1});
      },
      "void SquareMatrix<T>::tridiagSolve(...)", "Null pivoting element found.");
  // The failed solve leaves the right-hand side as it was.
  EXPECT_EQ(elements(x), (std::vector<T>{1, 2}));
  // A pivot equal to Vector<T>::epsilon() already counts as null, as the next 1×1 system shows.
  const T epsilon = Vector<T>::epsilon();
  expectError<MathError>(
      [&] { S<T>::tridiagSolve(x, Vector<T>{epsilon}, Vector<T>(), Vector<T>()); },
      "void SquareMatrix<T>::tridiagSolve(...)", "Null pivoting element found.");
  // A first diagonal element of 0 fails in the first inner solve.
  expectError<MathError>(
      [&] {
        // The cyclic solver reports the zero pivot under tridiagSolve's where text, because the
        // failure comes from its inner tridiagonal solve.
        S<T>::cyclicTridiagSolve(x, Vector<T>{0, 1}, Vector<T>{1}, Vector<T>{1}, 1, 1);
      },
      "void SquareMatrix<T>::tridiagSolve(...)", "Null pivoting element found.");
  EXPECT_EQ(elements(x), (std::vector<T>{1, 2}));

  // [[2, -1 + -1], [-1 + -1, 2]] is singular: the correction's denominator
  // is 1 - 2/3 - 1/3.
  x = Vector<T>{1, 1};
  expectError<MathError>(
      [&] {
        // With n = 2 the corners add to the off-diagonals, giving [[2, −2], [−2, 2]] with
        // determinant 0. The error comes from the cyclic correction itself.
        S<T>::cyclicTridiagSolve(x, Vector<T>{2, 2}, Vector<T>{-1}, Vector<T>{-1}, -1, -1);
      },
      "void SquareMatrix<T>::cyclicTridiagSolve(...)", "Singular cyclic tridiagonal matrix.");

  S<T> result;
  expectError<Exception>(
      [&] {
        // A pivot of epsilon / 10 is refused with a message that suggests another method. The test
        // expects the base Exception class here.
        S<T>::tridiagInverse(result, Vector<T>{epsilon / 10, 1}, Vector<T>{1}, Vector<T>{1});
      },
      "void SquareMatrix<T>::tridiagInverse(...)",
      "Null pivoting element found. Try another inversion method.");
  // The result has already been given size 2 when the pivot check fails.
  EXPECT_EQ(result.getSize(), 2);
}

// Unchecked lengths would let a contour of one point make the cyclic
// solver read before and after its vectors.
TEST(Tridiagonal, SizesAreCheckedBeforeXChanges) {
  // Every size mismatch below reports this same what text.
  const char* const what = "Incompatible tridiagonal system sizes";
  Vector<double> x{5};
  expectError<SizeError>(
      [&] {
        // A cyclic system of one element is refused, although its vectors are mutually consistent,
        // and x keeps its value.
        S<double>::cyclicTridiagSolve(x, Vector<double>{1}, Vector<double>(), Vector<double>(), 1,
                                      1);
      },
      "void SquareMatrix<T>::cyclicTridiagSolve(...)", what);
  EXPECT_EQ(elements(x), (std::vector<double>{5}));
  expectError<SizeError>(
      [&] { S<double>::tridiagSolve(x, Vector<double>(), Vector<double>(), Vector<double>()); },
      "void SquareMatrix<T>::tridiagSolve(...)", what);
  expectError<SizeError>(
      [&] {
        // A diagonal of 2 does not match a right-hand side of 1.
        S<double>::tridiagSolve(x, Vector<double>{1, 1}, Vector<double>{1}, Vector<double>{1});
      },
      "void SquareMatrix<T>::tridiagSolve(...)", what);
  Vector<double> x3{1, 2, 3};
  expectError<SizeError>(
      [&] {
        // For n = 3 both off-diagonals need 2 elements, so the first one, with only 1, is refused.
        S<double>::tridiagSolve(x3, Vector<double>{1, 1, 1}, Vector<double>{1},
                                Vector<double>{1, 1});
      },
      "void SquareMatrix<T>::tridiagSolve(...)", what);
  S<double> result;
  // The result starts as a 2×2 identity, to show that a refused inversion does not resize it.
  result.setIdentity(2);
  expectError<SizeError>(
      [&] {
        S<double>::tridiagInverse(result, Vector<double>{1, 1, 1}, Vector<double>{1, 1},
                                  Vector<double>{1});
      },
      "void SquareMatrix<T>::tridiagInverse(...)", what);
  EXPECT_EQ(result.getSize(), 2);
  // A refused solve leaves x3 as it was.
  EXPECT_EQ(elements(x3), (std::vector<double>{1, 2, 3}));
}

// Each solver throws TypeError for int, with the type named in the where text.
TEST(Tridiagonal, IntegerSolversAreRefused) {
  const char* const what = "Method not available for type 'int'";
  Vector<int> x{1, 1};
  const Vector<int> d{2, 2};
  const Vector<int> e{1};
  expectError<TypeError>([&] { S<int>::tridiagSolve(x, d, e, e); },
                         "void SquareMatrix<int>::tridiagSolve(...)", what);
  S<int> result;
  expectError<TypeError>([&] { S<int>::tridiagInverse(result, d, e, e); },
                         "void SquareMatrix<int>::tridiagInverse(...)", what);
  expectError<TypeError>([&] { S<int>::cyclicTridiagSolve(x, d, e, e, 1, 1); },
                         "void SquareMatrix<int>::cyclicTridiagSolve(...)", what);
  // The refused inversion leaves the default-constructed result empty.
  EXPECT_EQ(result.getSize(), 0);
}

}  // namespace
