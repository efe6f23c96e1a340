// The neighbourhood sum: the running sums against a plain transcription of
// their line rule, the border rule, wrap-around, round windows and progress.
#include "processing/sumfilter.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "filtertesting.h"
#include "numex/elementarithmetic.h"
#include "support/recordingmonitor.h"

namespace {

// The line rule as written: y from x, the running sum started at x[0].
template <class T>
void referenceLine(const Vector<T>& x, Vector<T>& y, int h) {
  using A = ElementArithmetic<T>;
  // With n = 5 and h = 1, elements 0 and 4 are scaled by 3. The running sum holds x0 + x1, then
  // gives y1 = x0 + x1 + x2, y2 = x1 + x2 + x3 and y3 = x2 + x3 + x4.
  const int n = x.getSize();
  const T w = static_cast<T>(2 * h + 1);
  // A line no longer than 2h has no full window. For example, a row of 2 with h = 1 becomes 3
  // times itself.
  if (n <= 2 * h) {
    for (int i = 0; i < n; ++i) y[i] = A::mul(x[i], w);
    return;
  }
  for (int i = 0; i < h; ++i) y[i] = A::mul(x[i], w);
  T s = x[0];
  // The sum is seeded with the 2h elements x[0] to x[2h − 1]. The loop adds the last element of
  // each window before writing and drops the first one after, and this order of operations is what
  // the filter must reproduce bit for bit in floating point.
  for (int i = 1; i <= 2 * h - 1; ++i) s = A::add(s, x[i]);
  // k runs over the n − 2h window starts, so each window x[k .. k + 2h] writes its centre k + h.
  for (int k = 0; k <= n - 2 * h - 1; ++k) {
    s = A::add(s, x[k + 2 * h]);
    y[k + h] = s;
    s = A::sub(s, x[k]);
  }
  // The last h elements have no full window either and are scaled like the first h.
  for (int i = n - h; i < n; ++i) y[i] = A::mul(x[i], w);
}

// Rows through a work line, then every column copied out and back.
template <class T>
void referenceSquare(PixelMatrix<T>& m, int h) {
  // The output needs a separate line because referenceLine reads x while it writes y. The swap
  // moves the result into the row and leaves the old row in work, which the next row overwrites.
  Vector<T> work(static_cast<unsigned int>(m.getSize2()));
  for (int r = 0; r < m.getSize1(); ++r) {
    referenceLine(m[r], work, h);
    m[r].swap(work);
  }
  Vector<T> column(static_cast<unsigned int>(m.getSize1()));
  for (int c = 0; c < m.getSize2(); ++c) {
    referenceLine(m.getColumn(c), column, h);
    m.setColumn(c, column);
  }
}

template <class T>
void referenceCube(VoxelMatrix<T>& v, int h) {
  // Each plane gets the row and column passes first, then every (i, j) line along the third axis.
  // The filter's floating-point results are compared with this order of passes.
  for (int k = 0; k < v.getSize3(); ++k) referenceSquare(v[k], h);
  Vector<T> line(static_cast<unsigned int>(v.getSize3()));
  Vector<T> sums(static_cast<unsigned int>(v.getSize3()));
  for (int i = 0; i < v.getSize1(); ++i)
    for (int j = 0; j < v.getSize2(); ++j) {
      for (int k = 0; k < v.getSize3(); ++k) line[k] = v(i, j, k);
      referenceLine(line, sums, h);
      for (int k = 0; k < v.getSize3(); ++k) v(i, j, k) = sums[k];
    }
}

template <class T>
class SumFilterTyped : public ::testing::Test {};
TYPED_TEST_SUITE(SumFilterTyped, FilterElementTypes);

TYPED_TEST(SumFilterTyped, RunningSumsMatchTheLineRuleBitForBit) {
  using T = TypeParam;
  // A fixed seed keeps the random volumes the same on every run, and SCOPED_TRACE prints it when a
  // check fails.
  const unsigned int seed = 1207;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  struct Case {
    int rows, columns, planes, h;
  };
  // Lines shorter than, equal to and longer than 2h on every axis.
  const std::vector<Case> cases = {{1, 1, 1, 1},  {3, 5, 2, 1},  {4, 4, 4, 2},  {17, 9, 6, 2},
                                   {9, 30, 5, 3}, {6, 7, 15, 7}, {40, 33, 3, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns) + "x" +
                 std::to_string(c.planes) + " h " + std::to_string(c.h));
    SumFilter<T> filter;
    filter.setHalfSize(c.h);
    // The matrix path is checked on plane 0 and the volume path on the whole volume, each against
    // its own reference.
    VoxelMatrix<T> v = randomVolume<T>(c.rows, c.columns, c.planes, engine);
    PixelMatrix<T> m = v[0];
    PixelMatrix<T> expectedMatrix = m;
    referenceSquare(expectedMatrix, c.h);
    filter.apply(m);
    EXPECT_TRUE(sameMatrixBits<T>(m, expectedMatrix));

    VoxelMatrix<T> expected = v;
    referenceCube(expected, c.h);
    filter.apply(v);
    EXPECT_TRUE(sameVolumeBits(v, expected));
  }
}

TYPED_TEST(SumFilterTyped, AConstantRasterSumsToItsWindowEverywhere) {
  using T = TypeParam;
  for (int h : {1, 2, 4}) {
    SumFilter<T> filter;
    filter.setHalfSize(h);
    const int w = 2 * h + 1;
    // For h = 4 the 7-row columns are at most 2h long and are only scaled, while the 12-column
    // rows run windows. Both routes give 2 × w², so the result is uniform.
    PixelMatrix<T> m = constantVolume<T>(7, 12, 1, T(2))[0];
    filter.apply(m);
    EXPECT_EQ(m, constantVolume<T>(7, 12, 1, static_cast<T>(2 * w * w))[0]) << "h " << h;
    // In the 6 × 3 × 9 volume with h = 4, the first two axes are only scaled, and the third has
    // one full window, at plane 4. Every voxel still gets w cubed.
    VoxelMatrix<T> v = constantVolume<T>(6, 3, 9, T(1));
    filter.apply(v);
    EXPECT_EQ(v, constantVolume<T>(6, 3, 9, static_cast<T>(w * w * w))) << "h " << h;
  }
}

TEST(SumFilter, LinesOfAtMostTwiceTheHalfSizeAreOnlyScaled) {
  SumFilter<int> filter;
  PixelMatrix<int> single = matrixOf<int>({{5}});
  // With the default half-size of 1, the single element is scaled by 3 along its row and again
  // along its column: 5 × 9 = 45.
  filter.apply(single);
  EXPECT_EQ(single(0, 0), 45);

  // Rows of 2 (scaled by 3), columns of 5 (running from row 1 to 3).
  PixelMatrix<int> m = matrixOf<int>({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}});
  // The rows become {3, 6}, {9, 12} and so on. In column 0, rows 0 and 4 are scaled to 9 and 81,
  // and row 1 gets 3 + 9 + 15 = 27.
  filter.apply(m);
  EXPECT_EQ(m, matrixOf<int>({{9, 18}, {27, 36}, {45, 54}, {63, 72}, {81, 90}}));

  // Interior 3 x 3 windows; a border element gets w times its line's sum.
  PixelMatrix<int> n = matrixOf<int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // The rows give {3, 6, 9}, {12, 15, 18} and {21, 24, 27}. Column 0 then gives 9, 3 + 12 + 21 =
  // 36 and 63.
  filter.apply(n);
  EXPECT_EQ(n, matrixOf<int>({{9, 18, 27}, {36, 45, 54}, {63, 72, 81}}));
  EXPECT_EQ(n(1, 1), 45) << "the one full window";
  EXPECT_EQ(n(0, 1), 3 * (1 + 2 + 3)) << "w times the row window";
  EXPECT_EQ(n(1, 0), 3 * (1 + 4 + 7)) << "w times the column window";
  EXPECT_EQ(n(0, 0), 9 * 1) << "a corner keeps w^2 times itself";
}

TEST(SumFilter, IntegerSumsWrapAroundInTheElementType) {
  SumFilter<short> shorts;
  PixelMatrix<short> m = constantVolume<short>(4, 4, 1, short(4000))[0];
  shorts.apply(m);
  // Every element gets 9 × 4000 = 36000, which wraps modulo 65536 to −29536 in a short.
  EXPECT_EQ(m, constantVolume<short>(4, 4, 1, short(-29536))[0]);

  // Sums past INT_MAX wrap through the unsigned type (no signed overflow).
  SumFilter<int> ints;
  PixelMatrix<int> big = constantVolume<int>(5, 5, 1, INT_MAX)[0];
  ints.apply(big);
  EXPECT_EQ(big(2, 2), static_cast<int>(9u * static_cast<unsigned int>(INT_MAX)));
  VoxelMatrix<int> cube = constantVolume<int>(3, 3, 3, INT_MIN);
  ints.apply(cube);
  // 27 × 2^31 leaves 2^31 modulo 2^32, because 27 is odd, so the centre is INT_MIN again.
  EXPECT_EQ(cube(1, 1, 1), static_cast<int>(27u * static_cast<unsigned int>(INT_MIN)));
}

TEST(SumFilter, HalfSizesBelowOneChangeAndNotifyNothing) {
  // Both square and round windows are tried. A half-size of zero or below leaves the data
  // bit-identical and sends the monitor no notice at all.
  for (bool ball : {false, true}) {
    for (int h : {0, -1, -7}) {
      SCOPED_TRACE(std::string(ball ? "ball" : "square") + " h " + std::to_string(h));
      SumFilter<double> filter;
      filter.setBallMode(ball);
      filter.setHalfSize(h);
      RecordingMonitor monitor;
      filter.addMonitor(monitor);
      std::mt19937 engine(3);
      const VoxelMatrix<double> v0 = randomVolume<double>(4, 5, 3, engine);
      VoxelMatrix<double> v = v0;
      filter.apply(v);
      EXPECT_TRUE(sameVolumeBits(v, v0));
      PixelMatrix<double> m = v0[1];
      filter.apply(m);
      EXPECT_TRUE(sameMatrixBits<double>(m, v0[1]));
      EXPECT_TRUE(monitor.events.empty());
    }
  }
}

TEST(SumFilter, DiscsAndBallsAddTheNeighboursInside) {
  SumFilter<int> filter;
  filter.setBallMode(true);
  PixelMatrix<int> m = matrixOf<int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  filter.apply(m);
  // With h = 1 the disc is the cross of five. The centre sums 5 + 2 + 4 + 6 + 8 = 25, and the
  // corner (0, 0) sums 1 + 2 + 4 = 7.
  EXPECT_EQ(m, matrixOf<int>({{7, 11, 11}, {17, 25, 23}, {19, 29, 23}}))
      << "the cross of five; a corner sums three";

  filter.setHalfSize(2);
  PixelMatrix<int> ones = constantVolume<int>(5, 5, 1, 1)[0];
  filter.apply(ones);
  // A disc of radius 2 holds 13 offsets: the centre, 4 at distance 1, 4 diagonals and 4 at
  // distance 2. From the corner (0, 0), only 6 of them fall inside the matrix.
  EXPECT_EQ(ones(2, 2), 13);
  EXPECT_EQ(ones(0, 0), 6);

  filter.setHalfSize(1);
  VoxelMatrix<int> v = constantVolume<int>(3, 3, 3, 1);
  filter.apply(v);
  // A ball of radius 1 holds the centre and its 6 face neighbours. A corner keeps itself and 3
  // neighbours, making 4, and a face centre keeps itself and 5, making 6.
  EXPECT_EQ(v(1, 1, 1), 7);
  EXPECT_EQ(v(0, 0, 0), 4);
  EXPECT_EQ(v(0, 1, 1), 6);
}

TEST(SumFilter, TheBallSumKeepsTheVoxelCalibration) {
  SumFilter<float> filter;
  filter.setBallMode(true);
  VoxelMatrix<float> v = constantVolume<float>(4, 4, 4, 1.0f);
  v.setVoxelCalibration(micrometres());
  filter.apply(v);
  EXPECT_EQ(v.getVoxelCalibration().getVoxelSize(), micrometres().getVoxelSize());
  EXPECT_EQ(v.getVoxelCalibration().getLengthUnit().getScale(), -6);
  // The interior voxel (1, 1, 1) of the 4 × 4 × 4 cube still sums the full 7-voxel ball.
  EXPECT_EQ(v(1, 1, 1), 7.0f);
}

TEST(SumFilter, ProgressFollowsRowsColumnsAndPlanes) {
  SumFilter<double> filter;
  RecordingMonitor monitor;
  filter.addMonitor(monitor);
  PixelMatrix<double> m = constantVolume<double>(2, 3, 1, 1.0)[0];
  filter.apply(m);
  // The total of 12 counts 2 rows of 3 elements and 3 columns of 2. Each row advances the count by
  // 3 and each column by 2.
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "3/12", "6/12", "8/12", "10/12",
                                                      "12/12", "finished"}));

  monitor.events.clear();
  VoxelMatrix<double> v = constantVolume<double>(3, 2, 2, 1.0);
  filter.apply(v);
  // The two planes advance the count by 2 each, and the pass along the third axis advances it by 1
  // three times, reaching the total of 7.
  EXPECT_EQ(monitor.events,
            (std::vector<std::string>{"started", "2/7", "4/7", "5/7", "6/7", "7/7", "finished"}));

  monitor.events.clear();
  filter.setBallMode(true);
  filter.apply(v);
  filter.apply(m);
  EXPECT_TRUE(monitor.events.empty()) << "round windows notify nothing";
}

}  // namespace
