/*
 * Tests Matrix::sortRows, which puts rows in ascending order of a key column. Whole rows move by
 * exchanging their buffers, and buffers() records those buffer addresses to check this. Further
 * tests cover sorting a subrange given with its bounds in either order, key order per element
 * type, many equal keys, and NaN keys, which go after all other rows. Random tests use fixed seeds
 * and store the original row index in column 1, so each row can be shown to appear exactly once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

// The row buffers of m, in row order: sorting exchanges them, never copies.
template <class T>
std::vector<const T*> buffers(const Matrix<T>& m) {
  std::vector<const T*> result;
  // One pointer per row, from the row's own storage.
  for (int i = 0; i < m.getSize1(); ++i) result.push_back(m[i].data());
  return result;
}

TEST(MatrixSorting, RowsMoveWhole) {
  Matrix<int> m = matrixOf<int>({{3, 30}, {1, 10}, {2, 20}});
  std::vector<const int*> before = buffers(m);
  m.sortRows(0);
  EXPECT_EQ(entries(m), (std::vector<std::vector<int>>{{1, 10}, {2, 20}, {3, 30}}));
  std::vector<const int*> after = buffers(m);
  // Sorted, the two pointer lists compare as sets: the same buffers exist, only their order
  // changed.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);

  // Already increasing: nothing moves.
  const std::vector<const int*> sorted = buffers(m);
  // Column 1 already reads 10, 20, 30, so the buffer order must not change.
  m.sortRows(1);
  EXPECT_EQ(buffers(m), sorted);

  Matrix<int> one = matrixOf<int>({{5, 1}});
  one.sortRows(1);
  EXPECT_EQ(entries(one), (std::vector<std::vector<int>>{{5, 1}}));
  Matrix<int> none(0, 2);
  none.sortRows(0);
  EXPECT_EQ(none.getSize1(), 0);
}

TEST(MatrixSorting, RangesInEitherOrder) {
  const Matrix<int> m = matrixOf<int>({{9}, {5}, {3}, {4}, {1}, {0}, {7}});
  Matrix<int> forward = m;
  // Only rows 1..4 are sorted: keys 5, 3, 4, 1 become 1, 3, 4, 5, and rows 0, 5 and 6 stay put.
  // Bounds 4, 1 sort the same range.
  forward.sortRows(1, 4, 0);
  Matrix<int> backward = m;
  backward.sortRows(4, 1, 0);
  EXPECT_EQ(entries(forward), (std::vector<std::vector<int>>{{9}, {1}, {3}, {4}, {5}, {0}, {7}}));
  EXPECT_EQ(backward, forward);
  Matrix<int> single = m;
  single.sortRows(2, 2, 0);
  EXPECT_EQ(single, m);
}

TEST(MatrixSorting, KeyOrderOfTheElementType) {
  // Keys compare as values of the element type: -1 in char sorts before 1, 255 in unsigned char
  // sorts after 1, and false comes before true.
  Matrix<char> c = matrixOf<char>({{1, 0}, {-1, 1}});
  c.sortRows(0);
  EXPECT_EQ(c(0, 0), -1);
  Matrix<unsigned char> u = matrixOf<unsigned char>({{255, 0}, {1, 1}});
  u.sortRows(0);
  EXPECT_EQ(u(0, 0), 1);
  Matrix<bool> b = matrixOf<bool>({{true, false}, {false, true}, {true, true}});
  b.sortRows(0);
  EXPECT_EQ(b(0, 0), false);
  EXPECT_EQ(b(0, 1), true);
}

// Equal keys end together, between the smaller and the larger ones.
TEST(MatrixSorting, EqualKeysStayTogether) {
  std::mt19937 engine(12);
  // Ten possible keys over 200 rows force many duplicates; column 1 keeps the original index.
  std::uniform_int_distribution<int> key(0, 9);
  Matrix<int> m(200, 2);
  for (int i = 0; i < 200; ++i) {
    m(i, 0) = key(engine);
    m(i, 1) = i;
  }
  m.sortRows(0);
  std::set<int> ids;
  for (int i = 0; i < 200; ++i) {
    if (i > 0) {
      EXPECT_LE(m(i - 1, 0), m(i, 0));
    }
    ids.insert(m(i, 1));
  }
  EXPECT_EQ(ids.size(), 200u);
}

// A NaN key under the plain < has no strict order, which the standard sort
// may answer by reading outside the range. NaN rows come last, each once.
TEST(MatrixSorting, NaNKeysComeLast) {
  std::mt19937 engine(1000);
  std::uniform_real_distribution<float> uniform(-100.0f, 100.0f);
  Matrix<float> m(1000, 2);
  for (int i = 0; i < 1000; ++i) {
    // Every row with i % 10 == 3 gets a NaN key, 100 of the 1000 rows, so they must occupy
    // positions 900..999.
    m(i, 0) = i % 10 == 3 ? std::numeric_limits<float>::quiet_NaN() : uniform(engine);
    m(i, 1) = static_cast<float>(i);
  }
  m.sortRows(0);
  std::set<float> ids;
  for (int i = 0; i < 1000; ++i) {
    ids.insert(m(i, 1));
    const bool nan = std::isnan(m(i, 0));
    EXPECT_EQ(nan, i >= 900);
    if (i > 0 && !nan) {
      EXPECT_LE(m(i - 1, 0), m(i, 0));
    }
  }
  EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace
