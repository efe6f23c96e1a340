/*
 * Tests the singular value decomposition of Matrix and the members built on it: pinverse, solve
 * and householderBidiag. expectDecomposition checks the factor conventions against a product
 * formed in long double, so results are judged apart from the arithmetic under test. Typed tests
 * run over the floating element types, from exact small cases through random, ill-conditioned and
 * rank-deficient matrices. Plain tests cover the bidiagonal form, size and aliasing errors,
 * non-finite input and non-floating element types. Errors that pinverse and solve relay are
 * checked by the message from svd and by the frame the relaying member adds to the call stack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "foundation/matherror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// The factor conventions: U M V = diag(s) (U holds the left singular
// vectors as rows, V the right ones as columns), U and V orthogonal, every
// s_i >= 0.
template <class T>
void expectDecomposition(const Matrix<T>& m, const Vector<T>& s, const SquareMatrix<T>& U,
                         const SquareMatrix<T>& V) {
  const int n = m.getSize1();
  const int p = m.getSize2();
  // s holds one value per column, U is n x n and V is p x p.
  ASSERT_EQ(s.getSize(), p);
  ASSERT_EQ(U.getSize(), n);
  ASSERT_EQ(V.getSize(), p);
  // Values are never negative; a sign is carried by U instead, as the [[-3]] case shows.
  for (int i = 0; i < p; ++i) EXPECT_GE(s[i], T(0));
  // The tolerance scales with the largest element but never drops below 1, so small matrices keep
  // the plain roundoff bound.
  const long double scale = std::max(1.0L, largestMagnitude(m));
  const Matrix<T> um = U * m;
  // (U m) V is formed in long double and compared with diag(s); for m = [[-3]], U = [[-1]] and V =
  // [[1]] it gives 3 = s[0].
  EXPECT_LT(
      productError(um, V,
                   [&](int i, int j) { return i == j ? static_cast<long double>(s[i]) : 0.0L; }),
      roundoff<T>(n) * scale);
  // Orthogonality needs no scale, because q^T q is compared with the identity.
  EXPECT_LT(orthogonalityError(U), roundoff<T>(n));
  EXPECT_LT(orthogonalityError(V), roundoff<T>(n));
}

template <class T>
class SingularValues : public ::testing::Test {};
TYPED_TEST_SUITE(SingularValues, FloatingElementTypes);

TYPED_TEST(SingularValues, OneByOneAndOneColumn) {
  using T = TypeParam;
  // Eight unit roundoffs cover the few operations these small cases take.
  const T eps = 8 * std::numeric_limits<T>::epsilon();
  SquareMatrix<T> U;
  SquareMatrix<T> V;
  const Matrix<T> minus3 = matrixOf<T>({{-3}});
  // For [[-3]] the value is 3; the sign moves into U and V stays the identity.
  EXPECT_EQ(elements(minus3.svd(&U, &V)), (std::vector<T>{3}));
  EXPECT_EQ(entries(U), (std::vector<std::vector<T>>{{-1}}));
  EXPECT_EQ(entries(V), (std::vector<std::vector<T>>{{1}}));
  EXPECT_NEAR(minus3.pinverse()(0, 0), T(-1) / T(3), eps);
  Matrix<T> reduced = minus3;
  // householderBidiag reduces in place and fills U the same way: the 1 x 1 result is 3 and U is
  // -1.
  reduced.householderBidiag(&U, &V);
  EXPECT_EQ(entries(reduced), (std::vector<std::vector<T>>{{3}}));
  EXPECT_EQ(entries(U), (std::vector<std::vector<T>>{{-1}}));

  // For the column (3, 4) the value is its norm, 5. The first row of U is (3, 4)/5 and the second
  // is a unit vector orthogonal to it.
  const Matrix<T> column = matrixOf<T>({{3}, {4}});
  const Vector<T> s = column.svd(&U, &V);
  EXPECT_NEAR(s[0], T(5), eps);
  const T expectedU[2][2] = {{T(0.6), T(0.8)}, {T(0.8), T(-0.6)}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(U(i, j), expectedU[i][j], eps);
  }
  EXPECT_EQ(entries(V), (std::vector<std::vector<T>>{{1}}));
  // The pseudo-inverse of a column c is c^T / |c|^2: (3, 4)/25 = (0.12, 0.16).
  const Matrix<T> inverse = column.pinverse();
  EXPECT_EQ(inverse.getSize1(), 1);
  EXPECT_NEAR(inverse(0, 0), T(0.12), eps);
  EXPECT_NEAR(inverse(0, 1), T(0.16), eps);
  // With b equal to the column itself, the least-squares solution is 1.
  EXPECT_NEAR(column.solve(Vector<T>{3, 4})[0], T(1), eps);
}

TYPED_TEST(SingularValues, DiagonalAndDegenerateMatrices) {
  using T = TypeParam;
  SquareMatrix<T> U;
  SquareMatrix<T> V;
  // Exact equality is expected: the values come in diagonal order, not sorted, and the factors
  // stay the identity.
  EXPECT_EQ(elements(matrixOf<T>({{1, 0}, {0, 2}}).svd(&U, &V)), (std::vector<T>{1, 2}));
  EXPECT_EQ(entries(U), (std::vector<std::vector<T>>{{1, 0}, {0, 1}}));
  EXPECT_EQ(entries(V), (std::vector<std::vector<T>>{{1, 0}, {0, 1}}));
  // A negative diagonal entry gives its absolute value, and the sign goes to the matching row of
  // U.
  EXPECT_EQ(elements(matrixOf<T>({{-2, 0}, {0, 1}}).svd(&U, &V)), (std::vector<T>{2, 1}));
  EXPECT_EQ(entries(U), (std::vector<std::vector<T>>{{-1, 0}, {0, 1}}));
  EXPECT_EQ(entries(V), (std::vector<std::vector<T>>{{1, 0}, {0, 1}}));

  const T eps = 8 * std::numeric_limits<T>::epsilon();
  const Matrix<T> ones = matrixOf<T>({{1, 1}, {1, 1}});
  const Vector<T> s = ones.svd(&U, &V);
  // The order of the two values is not fixed, so max and min are compared: [[1, 1], [1, 1]] has
  // values 2 and 0.
  EXPECT_NEAR(std::max(s[0], s[1]), T(2), eps);
  EXPECT_NEAR(std::min(s[0], s[1]), T(0), eps);
  // With the zero value dropped, [[1, 1], [1, 1]] = 2 u u^T with u = (1, 1)/sqrt 2 inverts to u
  // u^T / 2, every entry 0.25.
  const Matrix<T> quarter = ones.pinverse();
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(quarter(i, j), T(0.25), eps);
  }

  Matrix<T> zero;
  zero.setZeros(4, 3);
  // An all-zero 4 x 3 matrix gives three zero values and identity factors of orders 4 and 3.
  EXPECT_EQ(elements(zero.svd(&U, &V)), (std::vector<T>{0, 0, 0}));
  SquareMatrix<T> identity;
  identity.setIdentity(4);
  EXPECT_EQ(U, identity);
  identity.setIdentity(3);
  EXPECT_EQ(V, identity);
  Matrix<T> zeroInverse;
  zeroInverse.setZeros(3, 4);
  // Its pseudo-inverse is the 3 x 4 zero matrix, and solve returns zeros for a right side of
  // length 4.
  EXPECT_EQ(zero.pinverse(), zeroInverse);
  EXPECT_EQ(elements(zero.solve(Vector<T>{1, 2, 3, 4})), (std::vector<T>{0, 0, 0}));
  // With every value dropped, b is not even looked at.
  EXPECT_EQ(zero.solve(Vector<T>{1}).getSize(), 3);
}

// A matrix without columns has no values, U the identity and V 0 x 0; no
// pseudo-inverse rows and no solution.
TYPED_TEST(SingularValues, NoColumns) {
  using T = TypeParam;
  const Matrix<T> m(3, 0);
  SquareMatrix<T> U;
  SquareMatrix<T> V;
  // V starts as a 2 x 2 identity to show that svd resizes it to 0 x 0.
  V.setIdentity(2);
  EXPECT_EQ(m.svd(&U, &V).getSize(), 0);
  SquareMatrix<T> identity;
  identity.setIdentity(3);
  EXPECT_EQ(U, identity);
  EXPECT_EQ(V.getSize(), 0);
  // The pseudo-inverse is 0 x 3: the row count of m becomes its column count.
  const Matrix<T> inverse = m.pinverse();
  EXPECT_EQ(inverse.getSize1(), 0);
  EXPECT_EQ(inverse.getSize2(), 3);
  EXPECT_EQ(m.solve(Vector<T>{1, 2, 3}).getSize(), 0);
}

TYPED_TEST(SingularValues, RandomIllConditionedAndRankDeficientMatrices) {
  using T = TypeParam;
  // A fixed seed makes the random matrices the same on every run.
  std::mt19937 engine(8675309);
  const std::pair<int, int> shapes[] = {{1, 1}, {2, 2}, {3, 3},  {4, 4},
                                        {5, 3}, {8, 8}, {12, 7}, {20, 20}};
  std::vector<Matrix<T>> matrices;
  for (const auto& shape : shapes)
    matrices.push_back(randomMatrix<T>(shape.first, shape.second, engine));
  SquareMatrix<T> hilbert;
  // The order-8 Hilbert matrix adds a badly conditioned case.
  hilbert.setHilbert(8);
  matrices.push_back(hilbert);
  // Rank 2 in a 6 x 4 matrix.
  const Matrix<T> rankTwo = randomMatrix<T>(6, 2, engine) * randomMatrix<T>(2, 4, engine);
  matrices.push_back(rankTwo);
  for (const Matrix<T>& m : matrices) {
    // The trace tags each failure with the shape of the matrix at hand.
    SCOPED_TRACE(testing::Message() << m.getSize1() << " x " << m.getSize2());
    const Matrix<T> before = m;
    SquareMatrix<T> U;
    SquareMatrix<T> V;
    const Vector<T> s = m.svd(&U, &V);
    expectDecomposition(m, s, U, V);
    // svd is const, so the matrix must be unchanged afterwards.
    EXPECT_EQ(m, before);
    // The values must not depend on which factors are asked for: both, none, or U alone.
    EXPECT_EQ(m.svd(nullptr, nullptr), s);
    EXPECT_EQ(m.svd(&U, nullptr), s);
  }

  const Vector<T> s = rankTwo.svd(nullptr, nullptr);
  int dropped = 0;
  // A value counts as dropped when it falls below 6 times the largest value times epsilon. A 6 x 2
  // times 2 x 4 product has rank at most 2, so two of its four values must fall below.
  for (int i = 0; i < 4; ++i) dropped += s[i] < T(6) * s.max() * Vector<T>::epsilon();
  EXPECT_EQ(dropped, 2);
}

// The pseudo-inverse satisfies the Moore-Penrose conditions, and the
// least-squares solution has a residual orthogonal to the columns.
TYPED_TEST(SingularValues, PseudoInverseAndLeastSquares) {
  using T = TypeParam;
  std::mt19937 engine(555);
  const Matrix<T> rankTwo = randomMatrix<T>(6, 2, engine) * randomMatrix<T>(2, 4, engine);
  const Matrix<T> full = randomMatrix<T>(7, 4, engine);
  for (const Matrix<T>* m : {&rankTwo, &full}) {
    const Matrix<T> plus = m->pinverse();
    ASSERT_EQ(plus.getSize1(), 4);
    ASSERT_EQ(plus.getSize2(), m->getSize1());
    // The tolerance is ten times the order-8 roundoff bound of T.
    const long double tolerance = roundoff<T>(8) * 10;
    // These are the first two Moore-Penrose conditions, m plus m = m and plus m plus = plus, tried
    // on a rank-deficient and a full-rank matrix.
    EXPECT_LT(largestMagnitude(*m * plus * *m - *m), tolerance);
    EXPECT_LT(largestMagnitude(plus * *m * plus - plus), tolerance);
  }
  // b is the single row of a random 1 x 7 matrix.
  const Vector<T> b = randomMatrix<T>(1, 7, engine)[0];
  const Vector<T> x = full.solve(b);
  const Vector<T> residual = full * x - b;
  // At a least-squares solution the normal equations hold: m^T (m x - b) = 0.
  const Vector<T> normal = full.transpose() * residual;
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(normal[j], T(0), roundoff<T>(8));
  // With full column rank, solve and the pseudo-inverse must give the same x.
  const Vector<T> viaInverse = full.pinverse() * b;
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(x[j], viaInverse[j], roundoff<T>(8));
}

TEST(SingularValues, BidiagonalForm) {
  std::mt19937 engine(1);
  const Matrix<double> m = randomMatrix<double>(7, 5, engine);
  Matrix<double> b = m;
  SquareMatrix<double> U;
  SquareMatrix<double> V;
  // Only the diagonal and first superdiagonal may be nonzero, and the rest must be exact zeros.
  b.householderBidiag(&U, &V);
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (j != i && j != i + 1) {
        EXPECT_EQ(b(i, j), 0.0);
      } else if (j == i || j < 4) {
        EXPECT_GE(b(i, j), 0.0);
      }
    }
  }
  // U m V must equal the bidiagonal b to within 1e-13 for double elements of order 1.
  const Matrix<double> um = U * m;
  EXPECT_LT(productError(um, V, [&](int i, int j) { return static_cast<long double>(b(i, j)); }),
            1e-13L);
}

TEST(SingularValues, ShapeAndFactorErrors) {
  const Matrix<double> wide(2, 3);
  SquareMatrix<double> U;
  // U is a 5 x 5 identity, so each refused call can be shown to leave it untouched.
  U.setIdentity(5);
  const SquareMatrix<double> uBefore = U;
  // svd refuses a wide matrix (p > n) before touching U.
  expectError<SizeError>([&] { wide.svd(&U, nullptr); }, "Vector<T> Matrix<T>::svd(...) const",
                         "Cannot perform svd of (n,p) matrix with p > n");
  EXPECT_EQ(U, uBefore);
  Matrix<double> wideCopy = wide;
  expectError<SizeError>([&] { wideCopy.householderBidiag(&U, nullptr); },
                         "Matrix<T> Matrix<T>::householderBidiag(...) const",
                         "Cannot perform bidiagonalization of (n,p) matrix with p > n");
  EXPECT_EQ(U, uBefore);
  const auto pseudoInvertWide = [&] { wide.pinverse(); };
  expectError<Exception>(pseudoInvertWide, "Vector<T> Matrix<T>::svd(...) const",
                         "Cannot perform svd of (n,p) matrix with p > n");
  // The relaying member adds its own frame, numbered [1], to the call stack of the exception from
  // svd.
  EXPECT_NE(callStackOf(pseudoInvertWide).find("[1] Matrix<T> Matrix<T>::pinverse() const"),
            std::string::npos);
  const auto solveWide = [&] { wide.solve(Vector<double>{1, 2}); };
  expectError<Exception>(solveWide, "Vector<T> Matrix<T>::svd(...) const",
                         "Cannot perform svd of (n,p) matrix with p > n");
  EXPECT_NE(callStackOf(solveWide).find("[1] Vector<T> Matrix<T>::solve(...) const"),
            std::string::npos);

  Matrix<double> tall(3, 2);
  tall.setOnes();
  // A 3 x 2 matrix with a right side of length 4 fails in the scalar product that solve forms.
  expectError<SizeError>(
      [&] {
        tall.solve(Vector<double>{1, 2, 3, 4});
      },
      "T Vector<T>::scalarProduct(const Vector&) const", "The two vectors have different sizes");

  // The factors must be two objects, neither of them the matrix: shared
  // storage would mix the two accumulations into wrong factors.
  const char* const distinct = "U and V must be distinct from each other and from the matrix";
  expectError<UsageError>([&] { tall.svd(&U, &U); }, "Vector<T> Matrix<T>::svd(...) const",
                          distinct);
  EXPECT_EQ(U, uBefore);
  SquareMatrix<double> square = squareOf<double>({{1, 2}, {3, 4}});
  const SquareMatrix<double> squareBefore = square;
  // Passing the matrix as its own factor is refused the same way, and the matrix stays as it was.
  expectError<UsageError>([&] { square.svd(&square, nullptr); },
                          "Vector<T> Matrix<T>::svd(...) const", distinct);
  expectError<UsageError>([&] { square.householderBidiag(nullptr, &square); },
                          "Matrix<T> Matrix<T>::householderBidiag(...) const", distinct);
  EXPECT_EQ(square, squareBefore);
}

// Non-finite elements never converge: they are refused before U and V
// change, and pinverse and solve pass the refusal on.
TEST(SingularValues, NonFiniteAndOverflowingMatricesEnd) {
  SquareMatrix<float> U;
  U.setIdentity(2);
  const SquareMatrix<float> uBefore = U;
  for (const float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Matrix<float> m = matrixOf<float>({{1, 2}, {3, 4}, {5, 6}});
    m(2, 1) = bad;
    expectError<MathError>([&] { m.svd(&U, nullptr); }, "Vector<T> Matrix<T>::svd(...) const",
                           "Matrix holds a non-finite value");
    EXPECT_EQ(U, uBefore);
    const auto solveBad = [&] { m.solve(Vector<float>{1, 1, 1}); };
    expectError<Exception>(solveBad, "Vector<T> Matrix<T>::svd(...) const",
                           "Matrix holds a non-finite value");
    EXPECT_NE(callStackOf(solveBad).find("Vector<T> Matrix<T>::solve(...) const"),
              std::string::npos);
  }
  // Finite, but the squares overflow float: the iteration turns to NaN.
  const Matrix<float> huge =
      matrixOf<float>({{1e20f, 3e20f, -2e20f}, {2e20f, 1e20f, 5e20f}, {-4e20f, 2e20f, 1e20f}});
  // Any MathError is accepted here, whatever its message.
  EXPECT_THROW(huge.svd(nullptr, nullptr), MathError);
  // Only the norm overflows here: every diagonal element then looked
  // negligible and the values came out as (2e19, 2.83e19) instead of
  // (3.24e19, 1.24e19). Scaled down, the same matrix decomposes.
  const Matrix<float> large = matrixOf<float>({{2e19f, 2e19f}, {0, 2e19f}});
  expectError<MathError>([&] { large.svd(nullptr, nullptr); },
                         "Vector<T> Matrix<T>::svd(...) const",
                         "Singular value iteration did not converge");
  // Scaled by 1e-19 the matrix becomes 2 [[1, 1], [0, 1]], whose larger value is twice the golden
  // ratio, about 3.236.
  const Vector<float> scaled = (large * 1e-19f).svd(nullptr, nullptr);
  EXPECT_NEAR(std::max(scaled[0], scaled[1]), 2 * 1.618034f, 1e-5f);
}

// Non-floating element types refuse with TypeError, and the message names the instantiation.
TEST(SingularValues, IntegerTypesRefuse) {
  const Matrix<int> m = matrixOf<int>({{1, 2}, {3, 4}});
  SquareMatrix<int> U;
  U.setIdentity(2);
  expectError<TypeError>([&] { m.svd(&U, nullptr); }, "Matrix<int> Matrix<int>::svd(...) const",
                         "Method not available for type 'int'");
  // The refusal leaves U at its former size.
  EXPECT_EQ(U.getSize(), 2);
  Matrix<int> copy = m;
  expectError<TypeError>([&] { copy.householderBidiag(nullptr, nullptr); },
                         "Matrix<int> Matrix<int>::householderBidiag(...) const",
                         "Method not available for type 'int'");
  expectError<TypeError>([&] { m.pinverse(); }, "Matrix<int> Matrix<int>::pinverse() const",
                         "Method not available for type 'int'");
  const auto solveInts = [&] { m.solve(Vector<int>{1, 1}); };
  // solve relays the refusal that svd raises and adds its own frame.
  expectError<Exception>(solveInts, "Matrix<int> Matrix<int>::svd(...) const",
                         "Method not available for type 'int'");
  EXPECT_NE(callStackOf(solveInts).find("[1] Vector<T> Matrix<T>::solve(...) const"),
            std::string::npos);
  const auto pseudoInvertChars = [] { matrixOf<char>({{1}}).pinverse(); };
  expectError<Exception>(pseudoInvertChars, "Matrix<char> Matrix<char>::svd(...) const",
                         "Method not available for type 'char'");
  EXPECT_NE(callStackOf(pseudoInvertChars).find("[1] Matrix<T> Matrix<T>::pinverse() const"),
            std::string::npos);
  // For bool, pinverse refuses by itself; for char the refusal comes from svd, and pinverse adds
  // its frame.
  expectError<TypeError>([] { matrixOf<bool>({{true}}).pinverse(); },
                         "Matrix<bool> Matrix<bool>::pinverse() const",
                         "Method not available for type 'bool'");
  // unsigned short reaches the refusal in svd through solve.
  expectError<Exception>([] { matrixOf<unsigned short>({{1}}).solve(Vector<unsigned short>{1}); },
                         "Matrix<unsigned short> Matrix<unsigned short>::svd(...) const",
                         "Method not available for type 'unsigned short'");
}

}  // namespace
