/*
 * Tests, for each type in RepresentativeVectorTypes, how Matrix builds matrices from vectors and
 * copies rows, columns and rectangular blocks in and out of a matrix. counting3x3 supplies a
 * source whose nine elements all differ, so a misplaced element shows up. rowsOf turns int literal
 * rows into rows of the element type, in the same nested shape that the entries() results are
 * compared against. Each test builds its own matrices, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/sizeerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

// A 3 x 3 matrix of distinct elements (i, j) -> 3 i + j + 1, in T.
template <class T>
Matrix<T> counting3x3() {
  Matrix<T> m(3, 3);
  for (int i = 0; i < 3; ++i) {
    // Row-major counting: (0,0) is 1, (1,0) is 4 and (2,2) is 9, which the expectations below rely
    // on.
    for (int j = 0; j < 3; ++j) m(i, j) = static_cast<T>(3 * i + j + 1);
  }
  return m;
}

// Rows, columns and blocks copy elements without computing, so they behave
// the same for every element type; int values double as their expectation.
template <class T>
class MatrixBlocks : public ::testing::Test {
 protected:
  // Each int goes through static_cast<T>, so one int literal serves as the expected value for
  // every element type in the suite.
  static std::vector<std::vector<T>> rowsOf(
      std::initializer_list<std::initializer_list<int>> rows) {
    std::vector<std::vector<T>> result;
    for (const auto& row : rows) {
      std::vector<T> converted;
      for (int x : row) converted.push_back(static_cast<T>(x));
      result.push_back(converted);
    }
    return result;
  }
};
// Runs every TYPED_TEST below once for each type in RepresentativeVectorTypes.
TYPED_TEST_SUITE(MatrixBlocks, RepresentativeVectorTypes);

TYPED_TEST(MatrixBlocks, VectorsBecomeOneColumnOrOneRow) {
  using T = TypeParam;
  const Vector<T> v{T(1), T(0), T(1)};
  // The flag picks the shape: false gives a 3 x 1 column, true gives a 1 x 3 row.
  const Matrix<T> column(v, false);
  EXPECT_EQ(entries(column), this->rowsOf({{1}, {0}, {1}}));
  const Matrix<T> row(v, true);
  EXPECT_EQ(entries(row), this->rowsOf({{1, 0, 1}}));
  // An empty vector still fixes the other dimension at 1: a 0 x 1 column, or a 1 x 0 row whose row
  // 0 exists and is empty.
  const Matrix<T> emptyColumn(Vector<T>(), false);
  EXPECT_EQ(emptyColumn.getSize1(), 0);
  EXPECT_EQ(emptyColumn.getSize2(), 1);
  const Matrix<T> emptyRow(Vector<T>(), true);
  EXPECT_EQ(emptyRow.getSize1(), 1);
  EXPECT_EQ(emptyRow.getSize2(), 0);
  EXPECT_EQ(emptyRow[0].getSize(), 0);
}

TYPED_TEST(MatrixBlocks, RowsAndColumnsAreIndependentCopies) {
  using T = TypeParam;
  Matrix<T> m = counting3x3<T>();
  // getRow returns a copy, so writing row[0] leaves m(1, 0) at 4.
  Vector<T> row = m.getRow(1);
  row[0] = T(0);
  EXPECT_EQ(m(1, 0), T(4));
  EXPECT_EQ(elements(m.getColumn(2)), (std::vector<T>{T(3), T(6), T(9)}));
  // With no rows, a valid column index such as 1 gives an empty vector rather than an error.
  EXPECT_EQ(Matrix<T>(0, 2).getColumn(1).getSize(), 0);

  // The two-argument form keeps a target of the right size and its buffer.
  Vector<T> target(3u);
  // The buffer address is recorded so the check below can show that getColumn filled the existing
  // storage instead of allocating new storage.
  const T* const buffer = target.data();
  m.getColumn(target, 0);
  EXPECT_EQ(target.data(), buffer);
  EXPECT_EQ(elements(target), (std::vector<T>{T(1), T(4), T(7)}));
  Vector<T> wrongSize(5u);
  // A 5-element target is not refused: it comes back with the 3 elements of column 1.
  m.getColumn(wrongSize, 1);
  EXPECT_EQ(elements(wrongSize), (std::vector<T>{T(2), T(5), T(8)}));
}

TYPED_TEST(MatrixBlocks, SettingRowsAndColumns) {
  using T = TypeParam;
  Matrix<T> m = counting3x3<T>();
  m.setRow(0, Vector<T>{T(0), T(0), T(1)});
  m.setColumn(2, Vector<T>{T(1), T(0), T(1)});
  EXPECT_EQ(entries(m), this->rowsOf({{0, 0, 1}, {4, 5, 0}, {7, 8, 1}}));
  // The source row is the matrix's own row 1, so setRow must cope with source and destination
  // being the same data.
  m.setRow(1, m[1]);
  EXPECT_EQ(entries(m), this->rowsOf({{0, 0, 1}, {4, 5, 0}, {7, 8, 1}}));
  // The snapshot shows that the refused size mismatches below leave m unchanged.
  const Matrix<T> before = m;
  expectError<SizeError>([&] { m.setRow(1, Vector<T>(4u)); },
                         "void Matrix<T>::setRow(const int,const Vector<T>&)",
                         "Incompatible matrix row and vector dimensions");
  expectError<SizeError>([&] { m.setColumn(1, Vector<T>(2u)); },
                         "void Matrix<T>::setColumn(const int,const Vector<T>&)",
                         "Incompatible matrix column and vector dimensions");
  EXPECT_EQ(m, before);
}

TYPED_TEST(MatrixBlocks, PasteWritesWholeBlocksOrNothing) {
  using T = TypeParam;
  Matrix<T> m;
  m.setZeros(3, 3);
  const Matrix<T> block = matrixOf<T>({{T(1), T(1)}, {T(1), T(1)}});
  // The 2 x 2 block lands with its top-left corner at (1, 1), covering rows 1..2 and columns 1..2.
  m.paste(1, 1, block);
  EXPECT_EQ(entries(m), this->rowsOf({{0, 0, 0}, {0, 1, 1}, {0, 1, 1}}));
  const Matrix<T> before = m;
  // (2, 1) and (1, 2) would run the 2 x 2 block one past row or column 2, and negative origins
  // start outside the matrix. Each is refused, and the comparison with before shows that no
  // partial write happened.
  for (const auto& origin :
       {std::pair{2, 1}, std::pair{1, 2}, std::pair{-1, 0}, std::pair{0, -1}}) {
    expectError<SizeError>([&] { m.paste(origin.first, origin.second, block); },
                           "void Matrix<T>::paste(...)",
                           "Cannot paste block at specified position");
  }
  // An empty block at (3, 3), one past the last index, is accepted and writes nothing.
  m.paste(3, 3, Matrix<T>());
  EXPECT_EQ(m, before);
}

TYPED_TEST(MatrixBlocks, CopyCatTransposeAndSwap) {
  using T = TypeParam;
  const Matrix<T> m = counting3x3<T>();
  // copy takes inclusive row and column bounds: rows 1..2 and columns 0..1 give {{4,5},{7,8}}.
  EXPECT_EQ(entries(m.copy(1, 2, 0, 1)), this->rowsOf({{4, 5}, {7, 8}}));
  EXPECT_EQ(entries(m.copy(2, 2, 1, 1)), this->rowsOf({{8}}));
  // A last row one below the first (2, then 1) gives zero rows but keeps all three columns 0..2.
  const Matrix<T> noRows = m.copy(2, 1, 0, 2);
  EXPECT_EQ(noRows.getSize1(), 0);
  EXPECT_EQ(noRows.getSize2(), 3);

  const Matrix<T> wide = m.copy(0, 1, 0, 2);
  // cat joins the rows in row order: rows {1,2,3} and {4,5,6} become 1..6.
  EXPECT_EQ(elements(wide.cat()), this->rowsOf({{1, 2, 3, 4, 5, 6}})[0]);
  EXPECT_EQ(Matrix<T>(0, 3).cat().getSize(), 0);
  EXPECT_EQ(Matrix<T>(3, 0).cat().getSize(), 0);
  EXPECT_EQ(entries(wide.transpose()), this->rowsOf({{1, 4}, {2, 5}, {3, 6}}));
  // Transposing keeps the shape even without elements: 0 x 4 becomes 4 x 0, and 4 x 0 becomes 0 x
  // 4.
  const Matrix<T> tall = Matrix<T>(0, 4).transpose();
  EXPECT_EQ(tall.getSize1(), 4);
  EXPECT_EQ(tall.getSize2(), 0);
  const Matrix<T> flat = Matrix<T>(4, 0).transpose();
  EXPECT_EQ(flat.getSize1(), 0);
  EXPECT_EQ(flat.getSize2(), 4);

  Matrix<T> swapped = m;
  // swapRows exchanges row buffers: the old row 0 buffer is found at row 2 afterwards, so no
  // elements were copied.
  const T* const first = swapped[0].data();
  swapped.swapRows(0, 2);
  EXPECT_EQ(swapped[2].data(), first);
  EXPECT_EQ(entries(swapped), this->rowsOf({{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}));
  // Swapping a row with itself changes nothing.
  swapped.swapRows(1, 1);
  EXPECT_EQ(entries(swapped), this->rowsOf({{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}));
}

}  // namespace
