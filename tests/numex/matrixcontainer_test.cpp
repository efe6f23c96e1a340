/*
 * Tests Matrix as a container: shapes with no rows or columns, resizing, deep copies, swaps and
 * moves, size refusals, apply, exact equality and element-type conversion. Typed tests run over
 * RepresentativeVectorTypes, and fixed-type TESTs cover NaN, signed zero and numeric limits.
 * Several checks compare row data() pointers before and after an operation, which tells whether
 * row storage was kept or handed over rather than copied element by element.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "numex/numexmatrix.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

// The fixture is empty and only carries the type parameter.
template <class T>
class MatrixContainer : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixContainer, RepresentativeVectorTypes);

TYPED_TEST(MatrixContainer, ShapesWithoutRowsOrColumns) {
  using T = TypeParam;
  const Matrix<T> noRows(0, 5);
  EXPECT_EQ(noRows.getSize1(), 0);
  EXPECT_EQ(noRows.getSize2(), 5);
  // getSize() returns a two-element Vector of the row count and the column count.
  EXPECT_EQ(elements(noRows.getSize()), (std::vector<int>{0, 5}));
  const Matrix<T> emptyRows(3, 0);
  // Matrix(3, 0) still has three rows, each of length 0.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(emptyRows[i].getSize(), 0);
  EXPECT_EQ(Matrix<T>(0, 3), Matrix<T>(0, 3));
  // Matrices with no elements still differ when their column counts differ, so equality compares
  // the shape as well as the elements.
  EXPECT_NE(Matrix<T>(0, 3), Matrix<T>(0, 4));
  const Matrix<T> empty;
  EXPECT_EQ(empty.getSize1(), 0);
  EXPECT_EQ(empty.getSize2(), 0);
}

TYPED_TEST(MatrixContainer, SetSizeKeepsContentsOnlyForTheSameCounts) {
  using T = TypeParam;
  Matrix<T> m;
  m.setOnes(2, 3);
  // With the same counts, setSize keeps the row buffer and its values, as the pointer and m(1, 2)
  // show.
  const T* row0 = m[0].data();
  m.setSize(2, 3);
  EXPECT_EQ(m[0].data(), row0);
  EXPECT_EQ(m(1, 2), T(1));
  m.setSize(3, 2);
  EXPECT_EQ(m.getSize1(), 3);
  EXPECT_EQ(m[2].getSize(), 2);
  m.setSize(0, 4);
  EXPECT_EQ(m.getSize1(), 0);
  EXPECT_EQ(m.getSize2(), 4);
  m.setSize(Vector<int>{2, 2});
  EXPECT_EQ(m.getSize(1), 2);
  EXPECT_EQ(m.getSize(2), 2);
  // getSize(k) returns a dimension only for k equal to 1 or 2; any other k, here 0, 3 and -1,
  // yields 0 rather than an error.
  for (int k : {0, 3, -1}) EXPECT_EQ(m.getSize(k), 0);
  int n = -1;
  int p = -1;
  // The -1 starting values show that both references are overwritten with the counts.
  m.getSize(n, p);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(p, 2);
}

TYPED_TEST(MatrixContainer, CopiesAndAssignmentsAreDeep) {
  using T = TypeParam;
  Matrix<T> a;
  a.setZeros(2, 2);
  a(0, 1) = T(1);
  Matrix<T> copy(a);
  EXPECT_EQ(copy, a);
  // Changing the copy leaves a(0, 1) at 1, so the rows were duplicated, not shared.
  copy(0, 1) = T(0);
  EXPECT_EQ(a(0, 1), T(1));
  Matrix<T> target;
  target.setOnes(3, 4);
  // Assigning into a 3 x 4 target replaces its shape with a's 2 x 2.
  target = a;
  EXPECT_EQ(target, a);
  EXPECT_EQ(target.getSize2(), 2);
  target = target;
  EXPECT_EQ(target, a);
  // A row of another length is copied with its own length.
  a[1].setOnes(5);
  const Matrix<T> ragged(a);
  EXPECT_EQ(ragged[1].getSize(), 5);
  EXPECT_EQ(ragged, a);
}

TYPED_TEST(MatrixContainer, SwapMovesRowsWithoutCopying) {
  using T = TypeParam;
  Matrix<T> a;
  a.setOnes(2, 3);
  const T* row = a[1].data();
  Matrix<T> b;
  // Swapping with an empty matrix hands b the 2 x 3 rows, including the same row buffer, and
  // leaves a with no rows.
  a.swap(b);
  EXPECT_EQ(a.getSize1(), 0);
  EXPECT_EQ(b.getSize1(), 2);
  EXPECT_EQ(b.getSize2(), 3);
  EXPECT_EQ(b[1].data(), row);
}

TYPED_TEST(MatrixContainer, MovesTakeTheRowsAndLeaveAnEmptyMatrix) {
  using T = TypeParam;
  Matrix<T> source;
  source.setOnes(2, 3);
  const T* row = source[1].data();
  // The move constructor takes the row buffers themselves and leaves the source as 0 x 0.
  Matrix<T> constructed(std::move(source));
  EXPECT_EQ(constructed[1].data(), row);
  EXPECT_EQ(source.getSize1(), 0);
  EXPECT_EQ(source.getSize2(), 0);

  Matrix<T> assigned;
  assigned.setZeros(4, 4);
  // Move assignment discards the target's 4 x 4 contents and takes the 2 x 3 rows with their
  // buffers.
  assigned = std::move(constructed);
  EXPECT_EQ(assigned.getSize1(), 2);
  EXPECT_EQ(assigned.getSize2(), 3);
  EXPECT_EQ(assigned[1].data(), row);
  EXPECT_EQ(constructed.getSize1(), 0);
  EXPECT_EQ(constructed.getSize2(), 0);
  // The moved-from matrix is an ordinary empty matrix.
  constructed.setZeros(1, 2);
  EXPECT_EQ(constructed(0, 1), T(0));
  // A self move-assignment keeps the rows and their buffer.
  assigned = std::move(assigned);
  EXPECT_EQ(assigned[1].data(), row);
}

TYPED_TEST(MatrixContainer, InvalidCountsRaiseBeforeAnyChange) {
  using T = TypeParam;
  // 1u << 31 is 2147483648, one past the largest int, and is refused for either dimension, even
  // when the other dimension is zero.
  expectError<SizeError>([] { Matrix<T> m(1u << 31, 1); },
                         "Matrix<T>::Matrix(const unsigned int, const unsigned int)",
                         "Invalid matrix size");
  expectError<SizeError>([] { Matrix<T> m(0, 1u << 31); },
                         "Matrix<T>::Matrix(const unsigned int, const unsigned int)",
                         "Invalid matrix size");
  Matrix<T> m(2, 3);
  // A size vector with one element is refused, and so are negative counts. setZeros reports its
  // error from setSize(const int, const int), so it sizes the matrix through that member.
  expectError<SizeError>([&] { m.setSize(Vector<int>(1u)); },
                         "void Matrix<T>::setSize(const Vector<int>&)", "Invalid matrix size");
  expectError<SizeError>([&] { m.setSize(-1, 3); }, "void Matrix<T>::setSize(const int, const int)",
                         "Invalid matrix size");
  expectError<SizeError>([&] { m.setZeros(2, -3); },
                         "void Matrix<T>::setSize(const int, const int)", "Invalid matrix size");
  // After all three refusals, m is still 2 x 3.
  EXPECT_EQ(m.getSize1(), 2);
  EXPECT_EQ(m.getSize2(), 3);
}

TEST(MatrixContainer, ApplyVisitsRowMajorOnce) {
  // Static, so the captureless lambda given to apply can append to it. It is cleared first so a
  // repeated run of the test starts empty.
  static std::vector<int> seen;
  seen.clear();
  Matrix<int> m(2, 2);
  m(0, 0) = 1;
  m(0, 1) = 2;
  m(1, 0) = 3;
  m(1, 1) = 4;
  // Each returned value replaces its element, so m(1, 1) becomes -4, while seen records the
  // visiting order 1, 2, 3, 4.
  m.apply([](int x) {
    seen.push_back(x);
    return -x;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(m(1, 1), -4);
}

TEST(MatrixContainer, EqualityIsExact) {
  Matrix<float> m(1, 2);
  // A NaN makes m unequal to itself, and 0.0 equals -0.0, so elements are compared with == and not
  // bit for bit.
  m(0, 0) = std::numeric_limits<float>::quiet_NaN();
  m(0, 1) = 1;
  EXPECT_NE(m, m);
  Matrix<double> plus(1, 1);
  Matrix<double> minus(1, 1);
  plus(0, 0) = 0.0;
  minus(0, 0) = -0.0;
  EXPECT_EQ(plus, minus);
  EXPECT_NE(Matrix<int>(2, 3), Matrix<int>(3, 2));
}

TEST(MatrixContainer, ConversionTruncatesToIntAndRoundsToFloat) {
  Matrix<double> reals(1, 3);
  reals(0, 0) = 2.7;
  reals(0, 1) = -2.7;
  reals(0, 2) = 0.5;
  // Conversion to int truncates toward zero: 2.7 gives 2, -2.7 gives -2 and 0.5 gives 0.
  const Matrix<int> ints = reals.toType<int>();
  EXPECT_EQ(elements(ints[0]), (std::vector<int>{2, -2, 0}));
  Matrix<int> big(1, 1);
  // 2^24 + 1 = 16777217 has no float representation, so it becomes the nearest float, 16777216.
  big(0, 0) = (1 << 24) + 1;
  EXPECT_EQ(big.toType<float>()(0, 0), 16777216.0f);
  // A matrix with no rows keeps its column count, 4, through the conversion.
  EXPECT_EQ(Matrix<float>(0, 4).toType<double>().getSize2(), 4);
  // A NaN has no int value, so toType<int> throws RangeError.
  reals(0, 2) = std::numeric_limits<double>::quiet_NaN();
  expectError<RangeError>([&] { reals.toType<int>(); }, "Matrix<int> Matrix<T>::toType() const",
                          "Value out of range for type 'int'");
  // 3e9 exceeds the int maximum of 2147483647 and is refused the same way.
  reals(0, 2) = 3e9;
  EXPECT_THROW(reals.toType<int>(), RangeError);
}

}  // namespace
