/*
 * Tests elementwise arithmetic and products of Matrix<T> across element types. Shape mismatches
 * are reported as SizeError naming the method that threw, and errors from resized rows pass
 * through from Vector. Integer types wrap, bool behaves as logic, and integer division by zero is
 * refused with ValueError before any change. The product tests cover result shapes, in-place forms
 * and sums carried in long double with a fixed term order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

template <class T>
class MatrixArithmetic : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixArithmetic, VectorElementTypes);

TYPED_TEST(MatrixArithmetic, TwoMatrixOperationsNeedEqualDimensions) {
  using T = TypeParam;
  // Matrices with no rows still compare both dimensions: 0 x 3 against 0 x 4 is refused, while 0 x
  // 3 plus 0 x 3 keeps its 3 columns.
  const Matrix<T> a(0, 3);
  const Matrix<T> b(0, 4);
  EXPECT_EQ((a + Matrix<T>(0, 3)).getSize2(), 3);
  // 2 x 3 and 3 x 2 hold the same number of elements yet differ in shape, so every operation must
  // refuse them too.
  const Matrix<T> wide(2, 3);
  const Matrix<T> tall(3, 2);
  // Each entry pairs the signature expected in the error with a call; the in-place forms act on a
  // copy of x so the operands can stay const.
  const std::vector<std::pair<std::string, std::function<void(const Matrix<T>&, const Matrix<T>&)>>>
      operations = {
          {"Matrix<T> Matrix<T>::operator+(const Matrix&) const",
           [](const Matrix<T>& x, const Matrix<T>& y) { x + y; }},
          {"Matrix<T> Matrix<T>::operator-(const Matrix&) const",
           [](const Matrix<T>& x, const Matrix<T>& y) { x - y; }},
          {"void Matrix<T>::operator+=(const Matrix&)",
           [](const Matrix<T>& x, const Matrix<T>& y) { Matrix<T>(x) += y; }},
          {"void Matrix<T>::operator-=(const Matrix&)",
           [](const Matrix<T>& x, const Matrix<T>& y) { Matrix<T>(x) -= y; }},
          {"Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const",
           [](const Matrix<T>& x, const Matrix<T>& y) { x.pointwiseProduct(y); }},
      };
  for (const auto& entry : operations) {
    const std::string& where = entry.first;
    const auto& operation = entry.second;
    expectError<SizeError>([&] { operation(a, b); }, where,
                           "The dimensions of the two matrices differ");
    expectError<SizeError>([&] { operation(wide, tall); }, where,
                           "The dimensions of the two matrices differ");
  }
  // A 3 x 0 matrix has three empty rows, so adding a scalar or another 3 x 0 matrix keeps three
  // rows of length 0.
  Matrix<T> emptyRows(3, 0);
  emptyRows += T(1);
  EXPECT_EQ((emptyRows + Matrix<T>(3, 0)).getSize1(), 3);
  EXPECT_EQ(emptyRows[2].getSize(), 0);
}

// Rows that a caller resized: the in-place sum stops at the first such row
// with the vector's error, rows before it already changed; the sum as a new
// matrix changes nothing.
TYPED_TEST(MatrixArithmetic, RowLengthErrorsAreThoseOfTheRows) {
  using T = TypeParam;
  Matrix<T> a;
  a.setZeros(3, 2);
  Matrix<T> b;
  b.setOnes(3, 2);
  // Row 1 of b now has length 3, yet the error comes from the row sums in Vector, not from the
  // matrix's own dimension check.
  b[1].setOnes(3);
  const Matrix<T> aBefore = a;
  expectError<SizeError>([&] { a + b; }, "Vector Vector<T>::operator+(const Vector&) const",
                         "Incompatible vector dimensions");
  expectError<SizeError>([&] { a - b; }, "Vector<T> Vector<T>::operator-(const Vector&) const",
                         "Incompatible vector dimensions");
  EXPECT_EQ(a, aBefore);
  expectError<SizeError>([&] { a += b; }, "void Vector<T>::operator+=(const Vector&)",
                         "Incompatible vector dimensions");
  // Row 0 already became 0 + 1 when row 1 threw; rows 1 and 2 stay zero.
  EXPECT_EQ(elements(a[0]), (std::vector<T>{T(1), T(1)}));
  EXPECT_EQ(elements(a[1]), (std::vector<T>{T(0), T(0)}));
  EXPECT_EQ(elements(a[2]), (std::vector<T>{T(0), T(0)}));
}

TEST(MatrixArithmetic, SelfOperandsAndDoubleEdges) {
  Matrix<double> m = matrixOf<double>({{1, 2}});
  EXPECT_EQ(entries(m - 3.0), (std::vector<std::vector<double>>{{-2, -1}}));
  EXPECT_EQ(entries(m / 2.0), (std::vector<std::vector<double>>{{0.5, 1}}));
  // Floating division by zero is not refused: the positive elements over 0.0 give +infinity.
  const Matrix<double> infinite = m / 0.0;
  EXPECT_TRUE(std::isinf(infinite(0, 0)) && infinite(0, 0) > 0);
  EXPECT_TRUE(std::isinf(infinite(0, 1)) && infinite(0, 1) > 0);
  // Negating +0.0 must give -0.0, which computing 0 - x would not.
  EXPECT_TRUE(std::signbit((-matrixOf<double>({{0.0}}))(0, 0)));
  EXPECT_EQ(entries(m.pointwiseProduct(m)), (std::vector<std::vector<double>>{{1, 4}}));
  // The same matrix as both operands: {1, 2} doubles to {2, 4} and then cancels to zeros.
  m += m;
  EXPECT_EQ(entries(m), (std::vector<std::vector<double>>{{2, 4}}));
  m -= m;
  EXPECT_EQ(entries(m), (std::vector<std::vector<double>>{{0, 0}}));
  // A scalar copy keeps a row that a caller resized.
  m[0].setOnes(3);
  EXPECT_EQ((m * 2.0)[0].getSize(), 3);
}

TEST(MatrixArithmetic, IntegerTypesWrapAndBoolIsLogic) {
  const Matrix<unsigned char> u = matrixOf<unsigned char>({{0, 1}});
  // Unsigned char wraps: 0 - 1 is 255, and negating 1 gives 255.
  EXPECT_EQ(entries(u - static_cast<unsigned char>(1)),
            (std::vector<std::vector<unsigned char>>{{255, 0}}));
  EXPECT_EQ(entries(-u), (std::vector<std::vector<unsigned char>>{{0, 255}}));
  const Matrix<char> c = matrixOf<char>({{127, -128}});
  // char 127 + 1 wraps to -128; dividing by -1 maps 127 to -127 and leaves -128 at -128.
  EXPECT_EQ(entries(c + static_cast<char>(1)), (std::vector<std::vector<char>>{{-128, -127}}));
  EXPECT_EQ(entries(c / static_cast<char>(-1)), (std::vector<std::vector<char>>{{-127, -128}}));
  EXPECT_EQ(entries(matrixOf<short>({{-32768}}) / static_cast<short>(-1)),
            (std::vector<std::vector<short>>{{-32768}}));
  // Integer division truncates toward zero, 7 / 2 is 3 and -7 / 2 is -3, while INT_MIN / -1 and
  // -INT_MIN both stay INT_MIN.
  EXPECT_EQ(entries(matrixOf<int>({{7, -7}}) / 2), (std::vector<std::vector<int>>{{3, -3}}));
  EXPECT_EQ(entries(matrixOf<int>({{INT_MIN}}) / -1), (std::vector<std::vector<int>>{{INT_MIN}}));
  EXPECT_EQ(entries(-matrixOf<int>({{INT_MIN}})), (std::vector<std::vector<int>>{{INT_MIN}}));

  using B = std::vector<std::vector<bool>>;
  const Matrix<bool> b = matrixOf<bool>({{true, false}});
  // For bool, + acts as or, - as exclusive or, * and the pointwise product as and; dividing by
  // true and negating leave the values unchanged.
  EXPECT_EQ(entries(b + true), (B{{true, true}}));
  EXPECT_EQ(entries(b - true), (B{{false, true}}));
  EXPECT_EQ(entries(b * false), (B{{false, false}}));
  EXPECT_EQ(entries(b / true), (B{{true, false}}));
  EXPECT_EQ(entries(-b), (B{{true, false}}));
  const Matrix<bool> ones = matrixOf<bool>({{true, true}});
  EXPECT_EQ(entries(ones + b), (B{{true, true}}));
  EXPECT_EQ(entries(ones - b), (B{{false, true}}));
  EXPECT_EQ(entries(ones.pointwiseProduct(b)), (B{{true, false}}));
}

// An integer (or false) divisor is refused before any element changes.
TEST(MatrixArithmetic, IntegerDivisionByZeroIsRefused) {
  // m is taken by value; both the in-place and the new-matrix division must throw ValueError and
  // leave m equal to before.
  const auto refused = [](auto m, auto zero) {
    const auto before = m;
    expectError<ValueError>([&] { m /= zero; }, "void Matrix<T>::operator/=(const T)",
                            "Division by zero");
    expectError<ValueError>([&] { m / zero; }, "Matrix<T> Matrix<T>::operator/(const T) const",
                            "Division by zero");
    EXPECT_EQ(m, before);
  };
  refused(matrixOf<bool>({{true}}), false);
  refused(matrixOf<char>({{5}}), static_cast<char>(0));
  refused(matrixOf<unsigned char>({{5}}), static_cast<unsigned char>(0));
  refused(matrixOf<short>({{5}}), static_cast<short>(0));
  refused(matrixOf<unsigned short>({{5}}), static_cast<unsigned short>(0));
  refused(matrixOf<int>({{5}}), 0);
  refused(matrixOf<unsigned int>({{5}}), 0u);
}

// --- Products ---

TEST(MatrixProducts, IntegerExamplesAndShapes) {
  // Row 0 times column 0 is 1*7 + 2*9 + 3*11 = 58.
  const Matrix<int> a = matrixOf<int>({{1, 2, 3}, {4, 5, 6}});
  const Matrix<int> b = matrixOf<int>({{7, 8}, {9, 10}, {11, 12}});
  EXPECT_EQ(entries(a * b), (std::vector<std::vector<int>>{{58, 64}, {139, 154}}));
  EXPECT_EQ(elements(matrixOf<int>({{1, 2}, {3, 4}}) * Vector<int>{1, 1}),
            (std::vector<int>{3, 7}));

  // An inner dimension of 0 gives a 2 x 3 result of zeros, each an empty sum; zero rows give a 0 x
  // 5 result and a vector of length 0.
  const Matrix<double> zeroInner = Matrix<double>(2, 0) * Matrix<double>(0, 3);
  EXPECT_EQ(entries(zeroInner), (std::vector<std::vector<double>>{{0, 0, 0}, {0, 0, 0}}));
  const Matrix<double> noRows = Matrix<double>(0, 2) * Matrix<double>(2, 5);
  EXPECT_EQ(noRows.getSize1(), 0);
  EXPECT_EQ(noRows.getSize2(), 5);
  EXPECT_EQ((Matrix<double>(0, 2) * Vector<double>{1, 2}).getSize(), 0);

  // Element products wrap: 16 * 16 = 256 is 0 in unsigned char and 16 * 8 = 128 is -128 in char;
  // for bool, true*true + true*true is true and true*false + false*true is false.
  EXPECT_EQ((matrixOf<unsigned char>({{16}}) * matrixOf<unsigned char>({{16}}))(0, 0), 0);
  EXPECT_EQ((matrixOf<char>({{16}}) * matrixOf<char>({{8}}))(0, 0), -128);
  EXPECT_EQ((matrixOf<bool>({{true, true}}) * matrixOf<bool>({{true}, {true}}))(0, 0), true);
  EXPECT_EQ((matrixOf<bool>({{true, false}}) * matrixOf<bool>({{false}, {true}}))(0, 0), false);
}

TEST(MatrixProducts, IncompatibleShapesLeaveTheOperandsAlone) {
  Matrix<int> a = matrixOf<int>({{1, 2, 3}, {4, 5, 6}});
  const Matrix<int> before = a;
  // a is 2 x 3, so a * a fails the inner-dimension check, as does a * v with v of length 2.
  expectError<SizeError>([&] { a* a; }, "Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                         "The dimensions of the two matrices are not compatible");
  expectError<SizeError>([&] { a *= a; }, "void Matrix<T>::operator*=(const Matrix&)",
                         "The dimensions of the two matrices are not compatible");
  expectError<SizeError>(
      [&] {
        a* Vector<int>{1, 1};
      },
      "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
      "Incompatible vector and matrix dimensions");
  // With row 1 shortened to 2, a vector of length 3 passes the matrix check and fails in that
  // row's scalar product.
  a[1].setSize(2);
  expectError<SizeError>(
      [&] {
        a* Vector<int>{1, 1, 1};
      },
      "T Vector<T>::scalarProduct(const Vector&) const", "The two vectors have different sizes");

  SquareMatrix<double> square = squareOf<double>({{1, 2}, {3, 4}});
  const SquareMatrix<double> squareBefore = square;
  // The product would be 2 x 3, which a SquareMatrix refuses through setSize; square keeps its
  // elements.
  expectError<SizeError>([&] { square *= Matrix<double>(2, 3); },
                         "void SquareMatrix<T>::setSize(const int, const int)",
                         "Arguments n and p have distinct values.");
  EXPECT_EQ(square, squareBefore);
}

TEST(MatrixProducts, InPlaceProducts) {
  Matrix<int> a = matrixOf<int>({{1, 1}, {0, 1}});
  // Squaring in place with a as both operands: {{1, 1}, {0, 1}} squared is {{1, 2}, {0, 1}}.
  a *= a;
  EXPECT_EQ(entries(a), (std::vector<std::vector<int>>{{1, 2}, {0, 1}}));
  Matrix<double> wide(2, 3);
  wide.setOnes();
  Matrix<double> other(3, 4);
  other.setOnes();
  // The in-place product changes the shape: 2 x 3 times 3 x 4 leaves a 2 x 4 matrix whose elements
  // are each a sum of three ones.
  wide *= other;
  EXPECT_EQ(entries(wide), (std::vector<std::vector<double>>(2, std::vector<double>(4, 3.0))));
}

// Sums of float and double products are carried in long double: 1e8 + 1 -
// 1e8 is 1, where a float running sum would lose the 1.
TEST(MatrixProducts, FloatSumsAreCarriedInLongDouble) {
  const Matrix<float> row = matrixOf<float>({{1e8f, 1.0f, -1e8f}});
  const Matrix<float> column = matrixOf<float>({{1.0f}, {1.0f}, {1.0f}});
  EXPECT_EQ((row * column)(0, 0), 1.0f);
  EXPECT_EQ((row * Vector<float>{1.0f, 1.0f, 1.0f})[0], 1.0f);
  // 1e17 + 1 is not representable in double, so the result is 1 only if the sum is carried wider.
  const Matrix<double> wide = matrixOf<double>({{1e17, 1.0, -1e17}});
  EXPECT_EQ((wide * Vector<double>{1.0, 1.0, 1.0})[0], 1.0);
}

// The product gathers row by row, yet every element must equal the sum of
// its terms for k ascending in long double, rounded once.
TEST(MatrixProducts, BitIdenticalToTheTermOrderedSum) {
  std::mt19937 engine(20240611);
  // Odd sizes 17, 23 and 9; exactProduct supplies the reference sums, each rounded once to float
  // below.
  const Matrix<float> a = randomMatrix<float>(17, 23, engine);
  const Matrix<float> b = randomMatrix<float>(23, 9, engine);
  const Matrix<float> c = a * b;
  const auto reference = exactProduct(a, b);
  for (int i = 0; i < 17; ++i) {
    for (int j = 0; j < 9; ++j) EXPECT_EQ(c(i, j), static_cast<float>(reference[i][j]));
  }
  const Vector<float> v = b.getColumn(4);
  // a * v must match column 4 of a * b bit for bit, so the matrix-vector product sums its terms in
  // the same order.
  const Vector<float> av = a * v;
  for (int i = 0; i < 17; ++i) EXPECT_EQ(av[i], c(i, 4));
}

}  // namespace
