/*
 * Tests Householder reflections and Givens rotations on Matrix<T>. The whole and block forms of
 * the left and right Householder transforms must agree, and a reflector from householderVector
 * must zero a column below its first element. The coefficients from givens must rotate (a, b) onto
 * (r, 0). Block forms take an inclusive row range, then an inclusive column range; the vector's
 * length must match the rows (left) or the columns (right). Integer types wrap and bool uses
 * logic.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

// Fills i * p + j + 1 row by row, so counting<T>(3, 2) is {{1, 2}, {3, 4}, {5, 6}}; starting at 1
// leaves no zero element, and for bool every element is true.
template <class T>
Matrix<T> counting(int n, int p) {
  Matrix<T> m(static_cast<unsigned int>(n), static_cast<unsigned int>(p));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p; ++j) m(i, j) = static_cast<T>(i * p + j + 1);
  }
  return m;
}

template <class T>
Vector<T> firstUnit(int m) {
  Vector<T> v(static_cast<unsigned int>(m));
  v.setCanonical(0);
  return v;
}

template <class T>
class Householder : public ::testing::Test {};
TYPED_TEST_SUITE(Householder, VectorElementTypes);

// With v = e0 and beta = 2 (true for bool) H negates (bool: clears) the
// first row or column; beta = 0 changes nothing.
TYPED_TEST(Householder, FirstUnitVectorReflectsTheFirstRowOrColumn) {
  using T = TypeParam;
  const Matrix<T> m = counting<T>(3, 2);
  Matrix<T> expectedLeft = m;
  expectedLeft.setRow(0, -m[0]);
  Matrix<T> expectedRight = m;
  expectedRight.setColumn(0, -m.getColumn(0));
  if constexpr (std::is_same_v<T, bool>) {
    expectedLeft[0].setZeros();
    expectedRight.setColumn(0, Vector<T>{false, false, false});
  }
  const T two = static_cast<T>(2);
  Matrix<T> left = m;
  left.leftHouseholderTransform(firstUnit<T>(3), two);
  EXPECT_EQ(left, expectedLeft);
  Matrix<T> right = m;
  right.rightHouseholderTransform(firstUnit<T>(2), two);
  EXPECT_EQ(right, expectedRight);
  Matrix<T> leftBlock = m;
  // The block arguments 0, 2, 0, 1 cover rows 0 to 2 and columns 0 to 1 inclusive, the whole 3 x 2
  // matrix, so the block form must match the whole form.
  leftBlock.leftHouseholderTransform(firstUnit<T>(3), two, 0, 2, 0, 1);
  EXPECT_EQ(leftBlock, expectedLeft);
  Matrix<T> rightBlock = m;
  rightBlock.rightHouseholderTransform(firstUnit<T>(2), two, 0, 2, 0, 1);
  EXPECT_EQ(rightBlock, expectedRight);

  Matrix<T> unchanged = m;
  Vector<T> v(3u);
  v.setOnes();
  // With beta 0 the reflection is the identity whatever v holds (here all ones), so each of these
  // calls leaves the matrix as it was.
  unchanged.leftHouseholderTransform(v, T(0));
  unchanged.leftHouseholderTransform(v, T(0), 0, 2, 0, 1);
  unchanged.rightHouseholderTransform(firstUnit<T>(2), T(0));
  EXPECT_EQ(unchanged, m);
}

// The block forms over the whole matrix give the whole-matrix forms:
// exactly in the modular and logical arithmetic.
TYPED_TEST(Householder, BlockFormsOverTheWholeMatrixMatchTheWholeForms) {
  using T = TypeParam;
  // Floating types are skipped here; RealFormsAgreeAndReflect compares them within a tolerance
  // instead.
  if constexpr (!std::is_floating_point_v<T>) {
    const Matrix<T> m = counting<T>(4, 3);
    const Vector<T> v4{T(1), T(3), T(0), T(2)};
    const Vector<T> v3{T(2), T(1), T(1)};
    Matrix<T> whole = m;
    whole.leftHouseholderTransform(v4, T(3));
    Matrix<T> block = m;
    block.leftHouseholderTransform(v4, T(3), 0, 3, 0, 2);
    EXPECT_EQ(block, whole);
    whole = m;
    whole.rightHouseholderTransform(v3, T(5));
    block = m;
    block.rightHouseholderTransform(v3, T(5), 0, 3, 0, 2);
    EXPECT_EQ(block, whole);
  }
}

TEST(Householder, RealFormsAgreeAndReflect) {
  std::mt19937 engine(99);
  const Matrix<double> m = randomMatrix<double>(5, 4, engine);
  Vector<double> x = m.getColumn(0);
  double beta = 0;
  // householderVector turns x, the first column, into its reflector and sets beta to match.
  x.householderVector(beta);
  Matrix<double> whole = m;
  whole.leftHouseholderTransform(x, beta);
  Matrix<double> block = m;
  block.leftHouseholderTransform(x, beta, 0, 4, 0, 3);
  EXPECT_LT(largestMagnitude(whole - block), 1e-14L);
  // The reflection maps the first column onto |column| e0.
  EXPECT_NEAR(block(0, 0), m.getColumn(0).norm(), 1e-14);
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(block(i, 0), 0.0, 1e-14);

  // The right form acts on rows: the reflector built from row 0 maps that row onto its norm in
  // element (0, 0).
  Vector<double> y = m.getRow(0);
  y.householderVector(beta);
  whole = m;
  whole.rightHouseholderTransform(y, beta);
  block = m;
  block.rightHouseholderTransform(y, beta, 0, 4, 0, 3);
  EXPECT_LT(largestMagnitude(whole - block), 1e-14L);
  EXPECT_NEAR(block(0, 0), m.getRow(0).norm(), 1e-14);
}

TEST(Householder, BlocksTouchOnlyTheirElementsAndCheckLengths) {
  const Matrix<double> m = counting<double>(4, 3);
  Matrix<double> a = m;
  // Only rows 1 to 3 and columns 1 to 2 may change. As e0 with beta 2 negates above, each block
  // column x becomes x - beta v (v^T x): column 1 holds 5, 8, 11, sum 24, so with beta 0.5 it
  // becomes -7, -4, -1, every element different.
  a.leftHouseholderTransform(Vector<double>{1, 1, 1}, 0.5, 1, 3, 1, 2);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i == 0 || j == 0) {
        EXPECT_EQ(a(i, j), m(i, j));
      } else {
        EXPECT_NE(a(i, j), m(i, j));
      }
    }
  }
  const char* const left = "Matrix<T> Matrix<T>::leftHouseholderTransform(...)";
  const char* const right = "Matrix<T> Matrix<T>::rightHouseholderTransform(...)";
  a = m;
  // Each refused call passes a vector whose length differs from the block's row count (left) or
  // column count (right); an empty range on the other axis does not excuse the mismatch, as
  // columns 2 to 1 and rows 3 to 0 show.
  expectError<SizeError>(
      [&] {
        a.leftHouseholderTransform(Vector<double>{1, 1}, 1.0, 1, 3, 1, 2);
      },
      left, "Undocumented size error");
  expectError<SizeError>(
      [&] {
        a.leftHouseholderTransform(Vector<double>{1, 1}, 1.0, 1, 3, 2, 1);
      },
      left, "Undocumented size error");
  expectError<SizeError>(
      [&] {
        a.leftHouseholderTransform(Vector<double>{1, 1}, 1.0);
      },
      left, "Undocumented size error");
  expectError<SizeError>(
      [&] {
        a.rightHouseholderTransform(Vector<double>{1, 1, 1}, 1.0, 0, 3, 1, 2);
      },
      right, "Incompatible block and Householder vector dimensions");
  expectError<SizeError>([&] { a.rightHouseholderTransform(Vector<double>{1}, 1.0, 3, 0, 1, 2); },
                         right, "Incompatible block and Householder vector dimensions");
  expectError<SizeError>(
      [&] {
        a.rightHouseholderTransform(Vector<double>{1, 1}, 1.0);
      },
      right, "Undocumented size error");
  // Empty loop ranges and empty vectors change nothing.
  a.leftHouseholderTransform(Vector<double>{1, 1, 1}, 2.0, 1, 3, 2, 1);
  a.rightHouseholderTransform(Vector<double>{1, 1}, 2.0, 3, 0, 1, 2);
  // An empty vector against the empty row range 2 to 1 is a length match, so this too changes
  // nothing.
  a.leftHouseholderTransform(Vector<double>(), 2.0, 2, 1, 0, 2);
  // a still equals m, so none of the refused calls above changed it.
  EXPECT_EQ(a, m);
}

TEST(Givens, FloatingCoefficients) {
  const double h = std::sqrt(0.5);
  // Each case gives (a, b), the expected c and s, and r, the value that replaces a while b becomes
  // 0; for (4, 3), c a - s b = 3.2 + 1.8 = 5 and s a + c b = -2.4 + 2.4 = 0.
  const struct {
    double a, b, c, s, r;
  } cases[] = {
      {4, 3, 0.8, -0.6, 5},
      {3, 4, -0.6, 0.8, -5},
      {1, 1, -h, h, -std::sqrt(2.0)},
      {1, -1, h, h, std::sqrt(2.0)},
      {0, 0, 1, 0, 0},
      {-7, 0, 1, 0, -7},
      {0, 2, 0, 1, -2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "(" << k.a << ", " << k.b << ")");
    // Both start at 9 so that a coefficient givens fails to write shows up as a mismatch.
    double c = 9;
    double s = 9;
    Matrix<double>::givens(c, s, k.a, k.b);
    EXPECT_NEAR(c, k.c, 1e-15);
    EXPECT_NEAR(s, k.s, 1e-15);
    Matrix<double> column = matrixOf<double>({{k.a}, {k.b}});
    column.leftGivensRotate(c, s, 0, 1);
    EXPECT_NEAR(column(0, 0), k.r, 1e-14);
    EXPECT_NEAR(column(1, 0), 0.0, 1e-15);
    Matrix<double> row = matrixOf<double>({{k.a, k.b}});
    row.rightGivensRotate(c, s, 0, 1);
    EXPECT_NEAR(row(0, 0), k.r, 1e-14);
    EXPECT_NEAR(row(0, 1), 0.0, 1e-15);
  }
}

TEST(Givens, EightBitCoefficientsAndRefusals) {
  const struct {
    int a, b, c, s;
  } charCases[] = {{5, 3, 1, 0}, {3, 5, 0, 1}, {5, -5, 0, 0}, {-128, -128, 0, 0}, {9, 0, 1, 0}};
  for (const auto& k : charCases) {
    char c = 9;
    char s = 9;
    Matrix<char>::givens(c, s, static_cast<char>(k.a), static_cast<char>(k.b));
    EXPECT_EQ(c, k.c);
    EXPECT_EQ(s, k.s);
  }
  unsigned char c = 9;
  unsigned char s = 9;
  Matrix<unsigned char>::givens(c, s, 7, 7);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(s, 0);
  Matrix<unsigned char>::givens(c, s, 3, 200);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(s, 1);

  // For bool, short, unsigned short, int and unsigned int, givens throws TypeError and must leave
  // c and s at zero, where they started.
  const auto refused = [](auto zero, const std::string& type) {
    auto c = zero;
    auto s = zero;
    using T = decltype(zero);
    expectError<TypeError>([&] { Matrix<T>::givens(c, s, T(1), T(1)); },
                           "void Matrix<" + type + ">::givens(...)",
                           "Method not available for type '" + type + "'");
    EXPECT_EQ(c, zero);
    EXPECT_EQ(s, zero);
  };
  refused(false, "bool");
  refused(static_cast<short>(0), "short");
  refused(static_cast<unsigned short>(0), "unsigned short");
  refused(0, "int");
  refused(0u, "unsigned int");
}

TEST(Givens, Rotations) {
  const Matrix<double> m = counting<double>(3, 3);
  Matrix<double> a = m;
  a.leftGivensRotate(1.0, 0.0, 0, 2);
  a.rightGivensRotate(1.0, 0.0, 1, 2);
  EXPECT_EQ(a, m);
  // With c = 0, s = 1 on rows 0 and 2, row 0 becomes c x0 - s x2 = -row 2 and row 2 becomes s x0 +
  // c x2 = row 0.
  a.leftGivensRotate(0.0, 1.0, 0, 2);
  EXPECT_EQ(elements(a[0]), elements(-m[2]));
  EXPECT_EQ(elements(a[2]), elements(m[0]));
  // The same index twice makes s x + c x of every element.
  a = m;
  a.rightGivensRotate(2.0, 3.0, 1, 1);
  EXPECT_EQ(elements(a.getColumn(1)), (std::vector<double>{10, 25, 40}));

  Matrix<bool> b = matrixOf<bool>({{true}, {true}});
  // With c = s = true on (true, true), the first element becomes true - true = false and the
  // second true + true, which stays true in logical arithmetic.
  b.leftGivensRotate(true, true, 0, 1);
  EXPECT_EQ(entries(b), (std::vector<std::vector<bool>>{{false}, {true}}));
  Matrix<int> wraps = matrixOf<int>({{INT_MAX}, {1}});
  // With c = 1, s = -1 the first element becomes INT_MAX + 1, which wraps to INT_MIN, and the
  // second becomes -INT_MAX + 1.
  wraps.leftGivensRotate(1, -1, 0, 1);
  EXPECT_EQ(entries(wraps), (std::vector<std::vector<int>>{{INT_MIN}, {-INT_MAX + 1}}));
}

}  // namespace
