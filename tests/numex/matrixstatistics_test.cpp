/*
 * Tests the statistics of Matrix. Per-row results (min, max, sum, prod, mean, var, std) come back
 * as vectors with one value per row. Whole-matrix results (range, mean2, var2, std2, snorm,
 * histogram) cover all rows together. Other tests cover empty matrices, which element types may
 * use the real-valued statistics, 8-bit sums that must not wrap, float variance against a long
 * double reference, and histogram binning, bin-count checks and rows of any length.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/valueerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

TEST(MatrixStatistics, PerRowValuesAndTheWholeRange) {
  // range gives the whole-matrix minimum and maximum, {1, 10}. Row 0 sums to 5 + 6 = 11 with
  // product 30, and row 1 to 1 + 10 = 11 with product 10.
  const Matrix<int> m = matrixOf<int>({{5, 6}, {1, 10}});
  EXPECT_EQ(elements(m.range()), (std::vector<int>{1, 10}));
  EXPECT_EQ(elements(m.min()), (std::vector<int>{5, 1}));
  EXPECT_EQ(elements(m.max()), (std::vector<int>{6, 10}));
  EXPECT_EQ(elements(m.sum()), (std::vector<int>{11, 11}));
  EXPECT_EQ(elements(m.prod()), (std::vector<int>{30, 10}));

  const Matrix<double> row = matrixOf<double>({{1, 2, 3, 4}});
  EXPECT_EQ(elements(row.mean()), (std::vector<double>{2.5}));
  // The mean is 2.5 and the squared deviations are 2.25, 0.25, 0.25 and 2.25, summing to 5.
  // Dividing by n = 4 gives 1.25, so the divisor is n, not n - 1.
  EXPECT_EQ(elements(row.var()), (std::vector<double>{1.25}));
  EXPECT_EQ(elements(row.std()), (std::vector<double>{std::sqrt(1.25)}));
  const Matrix<double> square = matrixOf<double>({{1, 2}, {3, 4}});
  EXPECT_EQ(square.mean2(), 2.5);
  EXPECT_EQ(square.var2(), 1.25);
  EXPECT_EQ(square.std2(), std::sqrt(1.25));
  // snorm is the sum of squares: 1 + 4 + 9 + 16 = 30.
  EXPECT_EQ(square.snorm(), 30.0);
  EXPECT_TRUE(matrixOf<bool>({{false, true}, {false, false}}).snorm());

  // A NaN is passed over unless it opens a row.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Row 0 gives 1 and 3 with the NaN skipped, and row 1 gives 0.5 and 5, so the whole range is
  // {0.5, 5}.
  EXPECT_EQ(elements(matrixOf<double>({{1, nan, 3}, {2, 5, 0.5}}).range()),
            (std::vector<double>{0.5, 5}));
}

template <class T>
class MatrixStatisticsByType : public ::testing::Test {};
// Runs over every type in VectorElementTypes, including those without real-valued whole-matrix
// statistics.
TYPED_TEST_SUITE(MatrixStatisticsByType, VectorElementTypes);

TYPED_TEST(MatrixStatisticsByType, EmptyMatrices) {
  using T = TypeParam;
  const Matrix<T> noRows(0, 3);
  // Per-row statistics of zero rows are empty vectors, whereas range needs at least one element
  // and throws.
  EXPECT_EQ(noRows.min().getSize(), 0);
  EXPECT_EQ(noRows.mean().getSize(), 0);
  EXPECT_EQ(noRows.std().getSize(), 0);
  expectError<SizeError>([&] { noRows.range(); }, "Vector<T> Matrix<T>::range() const",
                         "This matrix is empty.");
  EXPECT_EQ(noRows.snorm(), T(0));
  // With nothing to count, the histogram still has its 4 bins, all zero.
  EXPECT_EQ(elements(noRows.histogram(T(0), T(1), 4)), (std::vector<unsigned int>{0, 0, 0, 0}));

  const Matrix<T> noColumns(3, 0);
  // Three empty rows: min fails inside Vector<T>::min on the first row, and the error reports that
  // member.
  expectError<SizeError>([&] { noColumns.min(); }, "T Vector<T>::min() const",
                         "This vector is empty.");
  expectError<SizeError>([&] { noColumns.range(); }, "Vector<T> Matrix<T>::range() const",
                         "This matrix is empty.");
  EXPECT_EQ(noColumns.snorm(), T(0));
  EXPECT_EQ(elements(noColumns.histogram(T(0), T(1), 4)), (std::vector<unsigned int>{0, 0, 0, 0}));
  // Zero bins are accepted for a matrix without elements, and yield an empty result.
  EXPECT_EQ(noColumns.histogram(T(0), T(1), 0).getSize(), 0);

  // mean2, var2 and std2 are expected to work only for floating types, char and unsigned char; any
  // other type must throw TypeError, even on an empty matrix.
  constexpr bool wholeStatistics =
      std::is_floating_point_v<T> || std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;
  if constexpr (wholeStatistics) {
    for (const Matrix<T>* m : {&noRows, &noColumns}) {
      EXPECT_EQ(m->mean2(), T(0));
      EXPECT_EQ(m->var2(), T(0));
      EXPECT_EQ(m->std2(), T(0));
    }
  } else {
    const std::string type = elementTypeName<T>();
    for (const char* member : {"mean2", "var2", "std2"}) {
      // The expected location and message are built from the element type's name, such as "int
      // Matrix<int>::mean2() const".
      const std::string where = type + " Matrix<" + type + ">::" + member + "() const";
      const std::string what = "Method not available for type '" + type + "'";
      const auto call = [&] {
        if (std::string(member) == "mean2") noRows.mean2();
        if (std::string(member) == "var2") noRows.var2();
        if (std::string(member) == "std2") noRows.std2();
      };
      expectError<TypeError>(call, where, what);
    }
  }
}

TEST(MatrixStatistics, IntegerRowsRefuseRealStatistics) {
  const Matrix<int> m = matrixOf<int>({{1, 2}});
  expectError<TypeError>([&] { m.mean2(); }, "int Matrix<int>::mean2() const",
                         "Method not available for type 'int'");
  // The per-row mean and var refuse int as well, and report from Vector.
  expectError<TypeError>([&] { m.mean(); }, "int Vector<int>::mean()",
                         "Method not available for type 'int'");
  expectError<TypeError>([&] { m.var(); }, "int Vector<int>::var() const",
                         "Method not available for type 'int'");
}

// Whole-matrix statistics of 8-bit rasters sum in 64 bits: an 8-bit
// running sum would give -28 and 22 for the first two cases.
TEST(MatrixStatistics, EightBitMeansAndDeviationsDoNotWrap) {
  EXPECT_EQ(matrixOf<char>({{100}, {100}}).mean2(), 100);
  // 200 + 100 = 300 is summed without wrapping; halved, it gives 150.
  EXPECT_EQ(matrixOf<unsigned char>({{200}, {100}}).mean2(), 150);
  EXPECT_EQ(matrixOf<char>({{-128, 127}}).mean2(), 0);

  // 64 x 64 = 4096 elements of 255: a constant raster, with zero variance.
  Matrix<unsigned char> white(64, 64);
  white.fill(255);
  EXPECT_EQ(white.mean2(), 255);
  EXPECT_EQ(white.var2(), 0);
  EXPECT_EQ(white.std2(), 0);

  // A 0/255 checkerboard: mean 127 (truncated), squared deviations 127^2
  // and 128^2 in equal numbers, so a variance of 16256 and a deviation of
  // floor(sqrt(16256)) = 127.
  Matrix<unsigned char> board(8, 8);
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) board(i, j) = (i + j) % 2 == 0 ? 0 : 255;
  }
  EXPECT_EQ(board.mean2(), 127);
  EXPECT_EQ(board.std2(), 127);
  // A variance of 16256 does not fit in unsigned char, so var2 throws RangeError, although std2's
  // 127 fits.
  expectError<RangeError>([&] { board.var2(); }, "T Matrix<T>::var2() const",
                          "Variance out of range for type 'unsigned char'");
  // Deviations of 10 around 20 give a variance that fits.
  EXPECT_EQ(matrixOf<char>({{10, 30}, {10, 30}}).var2(), 100);
  EXPECT_EQ(matrixOf<char>({{10, 30}, {10, 30}}).std2(), 10);
}

// The variance of floats is summed in long double around the mean.
TEST(MatrixStatistics, FloatVarianceAgainstATwoPassReference) {
  std::mt19937 engine(77);
  // Shifting every value by 1000 makes the mean large against the spread; the reference then
  // computes mean and variance in two passes in long double over all 1000 elements.
  Matrix<float> m = randomMatrix<float>(40, 25, engine);
  m += 1000.0f;
  long double mean = 0.0L;
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 25; ++j) mean += m(i, j);
  }
  mean /= 1000.0L;
  long double sum = 0.0L;
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 25; ++j) sum += (m(i, j) - mean) * (m(i, j) - mean);
  }
  EXPECT_NEAR(m.mean2(), static_cast<float>(mean), 2e-4f);
  EXPECT_NEAR(m.var2(), static_cast<float>(sum / 1000.0L), 1e-4f);
}

TEST(MatrixHistogram, BinsTakeTheirLowerEdge) {
  // histogram(lower, width, bins): bin k starts at lower + k width. Values below the first bin
  // count in bin 0 and values beyond the last in the last bin: -1 and 0 fall in bin 0, 1 and 1.99
  // in bin 1, and 3.5 and 7 in bin 3.
  EXPECT_EQ(elements(matrixOf<double>({{-1, 0, 3.5}, {7, 1, 1.99}}).histogram(0.0, 1.0, 4)),
            (std::vector<unsigned int>{2, 2, 0, 2}));
  // Width 10: 9 goes to bin 0, 10 to bin 1, and 29, 30 and 1000 to the last bin, giving {1, 1, 3}.
  EXPECT_EQ(elements(matrixOf<int>({{9, 10, 29, 30, 1000}}).histogram(0, 10, 3)),
            (std::vector<unsigned int>{1, 1, 3}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN is counted in the last bin, and 0.5 in bin 0.
  EXPECT_EQ(elements(matrixOf<double>({{nan, 0.5}}).histogram(0.0, 1.0, 3)),
            (std::vector<unsigned int>{1, 0, 1}));
}

TEST(MatrixHistogram, BinCountsAreChecked) {
  const char* const where = "Vector<unsigned int> Matrix<T>::histogram(T, T, unsigned int) const";
  const Matrix<int> m = matrixOf<int>({{1}});
  expectError<ValueError>([&] { m.histogram(0, 1, 0u); }, where,
                          "Histogram needs at least one bin");
  // 1u << 31 bins is refused as too many.
  expectError<ValueError>([&] { m.histogram(0, 1, 1u << 31); }, where, "Too many histogram bins");
  EXPECT_EQ(Matrix<int>().histogram(0, 1, 0u).getSize(), 0);
}

// The counts of all rows together, however the rows are gathered: many
// short rows (counted in chunks), one row longer than a chunk (counted on
// its own) and rows of other lengths. The oracle adds one histogram per row.
TEST(MatrixHistogram, AllRowsTogether) {
  std::mt19937 engine(4242);
  Matrix<double> m = randomMatrix<double>(300, 300, engine);
  // Row 7 grows to 70000 elements drawn from -1.5..1.5, past both ends of the binned span; row 8
  // holds three NaNs and row 9 is empty.
  m[7].setSize(70000);
  std::uniform_real_distribution<double> uniform(-1.5, 1.5);
  for (int j = 0; j < 70000; ++j) m[7][j] = uniform(engine);
  m[8].setSize(3);
  m[8].fill(std::numeric_limits<double>::quiet_NaN());
  m[9].setSize(0);
  for (const int bins : {1, 7, 5000}) {
    SCOPED_TRACE(bins);
    Vector<unsigned int> expected(static_cast<unsigned int>(bins));
    expected.setZeros();
    // Width 2 / bins spreads the bins over -1..1. The reference adds the Vector histogram of each
    // row, whatever its length.
    for (int i = 0; i < m.getSize1(); ++i) expected += m[i].histogram(-1.0, 2.0 / bins, bins);
    EXPECT_EQ(m.histogram(-1.0, 2.0 / bins, static_cast<unsigned int>(bins)), expected);
  }
}

}  // namespace
