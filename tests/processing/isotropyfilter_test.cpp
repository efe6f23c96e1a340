// The isotropy filter: running sums against direct sums, the threaded form
// against the one-thread loop it replaced, the indices of known
// covariances, thresholds, calibration, progress and cancellation.
#include "processing/isotropyfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "filtertesting.h"
#include "support/recordingmonitor.h"
#include "support/threadcount.h"

namespace {

// The ten moment sums of voxel (i, j, k) over its clipped cube, directly.
template <class T>
T directIndex(const IsotropyFilter<T>& filter, const VoxelMatrix<T>& v, int i, int j, int k,
              int h) {
  // Sums are accumulated in long double over every offset (a, b, c) in [-h, h] whose voxel lies in
  // the volume, so cubes at the border are clipped rather than padded. They are passed on in this
  // order: mass, the row, column and plane first moments, the three squares, then the ab, ac and
  // bc products.
  long double s[10] = {};
  for (int a = -h; a <= h; ++a)
    for (int b = -h; b <= h; ++b)
      for (int c = -h; c <= h; ++c) {
        if (!v.contains(i + a, j + b, k + c)) continue;
        const long double x = v(i + a, j + b, k + c);
        const long double terms[10] = {x,         a * x,     b * x,     c * x,     a * a * x,
                                       b * b * x, c * c * x, a * b * x, a * c * x, b * c * x};
        for (int n = 0; n < 10; ++n) s[n] += terms[n];
      }
  return filter.isotropyIndex(T(s[0]), T(s[1]), T(s[2]), T(s[3]), T(s[4]), T(s[5]), T(s[6]),
                              T(s[7]), T(s[8]), T(s[9]));
}

// The running computation as one loop over the lines on the calling thread,
// the form the threaded filter replaced: slabs of (dc, dp)-weighted sums per
// window row, the plain sums running, the row-weighted ones formed afresh.
template <class T>
VoxelMatrix<T> serialIsotropy(const IsotropyFilter<T>& filter, const VoxelMatrix<T>& v) {
  // For each column j and plane k, the window walks down the rows as 2h + 1 slabs, one per row
  // offset. Each slab is a clipped (column, plane) square at that row.
  const int h = filter.getHalfSize();
  const int rows = v.getSize1();
  const int columns = v.getSize2();
  const int planes = v.getSize3();
  const int width = 2 * h + 1;
  struct Slab {
    T a, b, c, d, e, f;
  };
  // Rows outside the volume contribute this zero slab, which matches the clipping of the direct
  // sums.
  const Slab none{T(0), T(0), T(0), T(0), T(0), T(0)};
  // Sums over row r of the square around (j, k), with each sample weighted by 1, dc, dp, dc², dp²
  // and dc·dp.
  const auto slabOf = [&](int r, int j, int k) {
    Slab s = none;
    for (int kk = std::max(0, k - h); kk <= std::min(planes - 1, k + h); ++kk)
      for (int jj = std::max(0, j - h); jj <= std::min(columns - 1, j + h); ++jj) {
        const int dc = jj - j;
        const int dp = kk - k;
        const T x = v(r, jj, kk);
        s.a += x;
        s.b += static_cast<T>(dc) * x;
        s.c += static_cast<T>(dp) * x;
        s.d += static_cast<T>(dc * dc) * x;
        s.e += static_cast<T>(dp * dp) * x;
        s.f += static_cast<T>(dc * dp) * x;
      }
    return s;
  };
  VoxelMatrix<T> result(rows, columns, planes);
  result.setZeros();
  std::vector<Slab> slabs(static_cast<std::size_t>(width));
  for (int k = 0; k < planes; ++k)
    for (int j = 0; j < columns; ++j) {
      Slab t = none;
      // t keeps the six plain sums of the whole window; adding the entering slab and subtracting
      // the leaving one keeps it current.
      const auto add = [&t](const Slab& s, int sign) {
        if (sign > 0) {
          t.a += s.a, t.b += s.b, t.c += s.c, t.d += s.d, t.e += s.e, t.f += s.f;
        } else {
          t.a -= s.a, t.b -= s.b, t.c -= s.c, t.d -= s.d, t.e -= s.e, t.f -= s.f;
        }
      };
      // Before row 0 the window covers rows -h to h; for h = 1, slot 0 is row -1 and holds zeros.
      for (int pos = 0; pos < width; ++pos) {
        const int r = pos - h;
        slabs[static_cast<std::size_t>(pos)] = r >= 0 && r < rows ? slabOf(r, j, k) : none;
        add(slabs[static_cast<std::size_t>(pos)], 1);
      }
      for (int i = 0; i < rows; ++i) {
        // Sliding by one row: the front slab leaves, and row i + h enters, or a zero slab once
        // past the last row.
        if (i > 0) {
          add(slabs[0], -1);
          slabs.erase(slabs.begin());
          slabs.push_back(i + h < rows ? slabOf(i + h, j, k) : none);
          add(slabs.back(), 1);
        }
        // The window slides before this test so that skipping a zero voxel never leaves it out of
        // step; skipped voxels keep the 0 set above.
        if (v(i, j, k) == T(0)) continue;
        // The row-weighted sums are formed afresh because every slab's row offset changes by one
        // as the window moves, which a running total could not follow.
        T sr = T(0), srr = T(0), src = T(0), srp = T(0);
        for (int pos = 0; pos < width; ++pos) {
          const Slab& s = slabs[static_cast<std::size_t>(pos)];
          // Slot pos lies pos - h rows from i: for h = 1, the offsets are -1, 0 and 1.
          const T dr = static_cast<T>(pos - h);
          sr += dr * s.a;
          srr += dr * dr * s.a;
          src += dr * s.b;
          srp += dr * s.c;
        }
        // Same argument order as directIndex: mass, row, column and plane sums, then the squares,
        // then the cross sums.
        result(i, j, k) = filter.isotropyIndex(t.a, sr, t.b, t.c, srr, t.d, t.e, src, srp, t.f);
      }
    }
  return result;
}

template <class T>
class IsotropyFilterTyped : public ::testing::Test {};
TYPED_TEST_SUITE(IsotropyFilterTyped, FloatingFilterTypes);

TYPED_TEST(IsotropyFilterTyped, RunningSumsAgreeWithDirectSums) {
  using T = TypeParam;
  const unsigned int seed = 1211;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  // Weights from 0.5 to 1.5 leave no voxel zero, so every voxel gets an index in both
  // computations.
  std::uniform_real_distribution<double> weight(0.5, 1.5);
  // The closed-form eigenvalues lose more digits than the determinant.
  const auto tolerance = [](IsotropyAnalysis analysis) {
    if (std::is_same_v<T, float>) return 2e-3;
    return analysis == IsotropyEigenvalueRatio ? 1e-6 : 1e-9;
  };
  struct Case {
    int s1, s2, s3;
  };
  // Volumes smaller than the window along some axis included.
  const std::vector<Case> cases = {{7, 6, 5}, {2, 9, 4}, {5, 1, 8}, {1, 1, 1}, {9, 3, 2}};
  for (unsigned int h : {1u, 2u, 3u}) {
    for (const Case& c : cases) {
      for (IsotropyAnalysis analysis : {IsotropyEigenvalueRatio, IsotropyNormalisedDeterminant}) {
        SCOPED_TRACE(sizeText({c.s1, c.s2, c.s3}) + " h " + std::to_string(h) + " analysis " +
                     std::to_string(analysis));
        VoxelMatrix<T> v(c.s1, c.s2, c.s3);
        for (int k = 0; k < c.s3; ++k)
          for (int i = 0; i < c.s1; ++i)
            for (int j = 0; j < c.s2; ++j) v(i, j, k) = static_cast<T>(weight(engine));
        IsotropyFilter<T> filter;
        filter.setHalfSize(h);
        filter.setAnalysis(analysis);
        VoxelMatrix<T> filtered = v;
        filter.apply(filtered);
        for (int k = 0; k < c.s3; ++k)
          for (int i = 0; i < c.s1; ++i)
            for (int j = 0; j < c.s2; ++j)
              EXPECT_NEAR(static_cast<double>(filtered(i, j, k)),
                          static_cast<double>(directIndex(filter, v, i, j, k, static_cast<int>(h))),
                          tolerance(analysis))
                  << i << ", " << j << ", " << k;
      }
    }
  }
}

// Lines computed in blocks on 1 or 4 threads give the one-thread loop's bits,
// for weights with zeros among them and for the awkward values (NaN, signed
// zeros, infinities, extremes).
TYPED_TEST(IsotropyFilterTyped, ThreadedLinesGiveTheSerialLoopsBits) {
  using T = TypeParam;
  const unsigned int seed = 3030;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  // The integers 0 to 4 divided by 3 put zero voxels among the others.
  std::uniform_int_distribution<int> weight(0, 4);
  VoxelMatrix<T> weights(19, 23, 7);
  for (int k = 0; k < 7; ++k)
    for (int i = 0; i < 19; ++i)
      for (int j = 0; j < 23; ++j) weights(i, j, k) = static_cast<T>(weight(engine)) / T(3);
  const VoxelMatrix<T> awkward = randomVolume<T>(11, 13, 6, engine);
  for (const VoxelMatrix<T>* v : {static_cast<const VoxelMatrix<T>*>(&weights), &awkward})
    for (unsigned int h : {1u, 3u})
      for (IsotropyAnalysis analysis : {IsotropyEigenvalueRatio, IsotropyNormalisedDeterminant}) {
        IsotropyFilter<T> filter;
        filter.setHalfSize(h);
        filter.setAnalysis(analysis);
        // The reference is computed once per half size and analysis, then compared with runs on 1
        // and 4 threads.
        const VoxelMatrix<T> expected = serialIsotropy(filter, *v);
        for (int threads : {1, 4}) {
          SCOPED_TRACE(std::to_string(threads) + " threads, h " + std::to_string(h) +
                       ", analysis " + std::to_string(analysis));
          const ThreadCount count(threads);
          VoxelMatrix<T> filtered = *v;
          filter.apply(filtered);
          // A bitwise comparison, so NaN results and signed zeros must match exactly, which value
          // equality could not check.
          EXPECT_TRUE(sameVolumeBits(filtered, expected));
        }
      }
}

TYPED_TEST(IsotropyFilterTyped, UniformWindowsGiveTheirKnownIndices) {
  using T = TypeParam;
  const double tolerance = std::is_same_v<T, float> ? 1e-4 : 1e-12;
  IsotropyFilter<T> filter;
  VoxelMatrix<T> v = constantVolume<T>(5, 5, 5, T(3));
  filter.apply(v);
  EXPECT_NEAR(static_cast<double>(v(2, 2, 2)), 1.0, tolerance) << "interior";
  // With the analysis as constructed, these values match det / (trace / 3)^3 of the variances. A
  // face voxel at row 0 sees rows 0 and 1 (variance 1/4) and three columns and planes (2/3 each),
  // so det = 1/9 and trace = 19/12, giving 5184/6859. The interior and the 2 x 2 x 2 corner have
  // equal variances and give 1.
  EXPECT_NEAR(static_cast<double>(v(0, 2, 2)), 5184.0 / 6859.0, tolerance) << "face, 2 x 3 x 3";
  EXPECT_NEAR(static_cast<double>(v(0, 0, 0)), 1.0, tolerance) << "corner, 2 x 2 x 2";

  // Eigenvalue ratio: variances 2/3 for 3 offsets, 2 for 5, 4 for 7.
  filter.setAnalysis(IsotropyEigenvalueRatio);
  VoxelMatrix<T> cube = constantVolume<T>(5, 5, 5, T(1));
  filter.apply(cube);
  EXPECT_NEAR(static_cast<double>(cube(2, 2, 2)), 1.0, tolerance);
  filter.setHalfSize(2u);
  struct Window {
    int s1, s2, s3;
    double ratio;
  };
  // The ratio is the smallest variance over the largest: 3 x 3 x 5 gives (2/3) / 2 = 1/3, as does
  // 3 x 5 x 5 with variances 2/3, 2 and 2.
  for (const Window& w : std::vector<Window>{{3, 3, 5, 1.0 / 3}, {3, 5, 5, 1.0 / 3}}) {
    VoxelMatrix<T> clipped = constantVolume<T>(w.s1, w.s2, w.s3, T(1));
    filter.apply(clipped);
    EXPECT_NEAR(static_cast<double>(clipped(1, w.s2 / 2, w.s3 / 2)), w.ratio, tolerance)
        << w.s1 << "x" << w.s2 << "x" << w.s3;
  }
  filter.setHalfSize(3u);
  VoxelMatrix<T> distinct = constantVolume<T>(3, 5, 7, T(1));
  filter.apply(distinct);
  const double looser = std::is_same_v<T, float> ? 1e-3 : 1e-9;
  // With h = 3 the whole 3 x 5 x 7 volume is the window, so the ratio is (2/3) / 4 = 1/6.
  EXPECT_NEAR(static_cast<double>(distinct(1, 2, 3)), 1.0 / 6, looser)
      << "three distinct eigenvalues 2/3, 2, 4";

  // An analysis value outside the two named ones turns every voxel into 0.
  filter.setAnalysis(static_cast<IsotropyAnalysis>(7));
  VoxelMatrix<T> other = constantVolume<T>(4, 4, 4, T(2));
  filter.apply(other);
  EXPECT_EQ(other, constantVolume<T>(4, 4, 4, T(0)));
}

TEST(IsotropyFilter, DegenerateNeighbourhoodsGiveZero) {
  IsotropyFilter<double> filter;
  VoxelMatrix<double> zeros = constantVolume<double>(4, 5, 6, 0.0);
  filter.apply(zeros);
  EXPECT_EQ(zeros, constantVolume<double>(4, 5, 6, 0.0));

  VoxelMatrix<double> single = constantVolume<double>(4, 5, 6, 0.0);
  single(2, 2, 3) = 7.0;
  // A single nonzero voxel has no spread in any window, so its covariance vanishes and every index
  // is 0.
  filter.apply(single);
  EXPECT_EQ(single, constantVolume<double>(4, 5, 6, 0.0));

  for (IsotropyAnalysis analysis : {IsotropyEigenvalueRatio, IsotropyNormalisedDeterminant}) {
    filter.setAnalysis(analysis);
    VoxelMatrix<double> line = constantVolume<double>(6, 6, 6, 0.0);
    for (int j = 0; j < 6; ++j) line(3, j, 2) = 5.0;
    filter.apply(line);
    EXPECT_EQ(line, constantVolume<double>(6, 6, 6, 0.0)) << "rank-one covariance";
  }

  // Negative weights: a determinant above the threshold with no trace.
  filter.setAnalysis(IsotropyNormalisedDeterminant);
  // The arguments are mass 1, zero first moments, squares -1, -1 and 2, and zero cross sums: det =
  // 2, but the trace is 0, and the index comes out 0.
  EXPECT_EQ(filter.isotropyIndexType2(1, 0, 0, 0, -1, -1, 2, 0, 0, 0), 0.0);
}

TEST(IsotropyFilter, TheThresholdFollowsOnlyTheUnsignedHalfSize) {
  IsotropyFilter<double> filter;
  EXPECT_EQ(filter.getHalfSize(), 1);
  // The default threshold is (2h + 1)^3 × 1e-15 for double: 27e-15 at h = 1 and 729e-15 at h = 4.
  // Float uses 1e-6 per voxel, giving 2.7e-5.
  EXPECT_NEAR(filter.getThreshold(), 27e-15, 1e-28);
  NeighbourhoodFilter& base = filter;
  // Setting the size through the base class changes the half size but leaves the threshold at its
  // h = 1 value; only the filter's unsigned overload updates it.
  base.setHalfSize(4);
  EXPECT_EQ(filter.getHalfSize(), 4);
  EXPECT_NEAR(filter.getThreshold(), 27e-15, 1e-28);
  filter.setHalfSize(4u);
  EXPECT_NEAR(filter.getThreshold(), 729e-15, 1e-27);
  IsotropyFilter<float> single;
  EXPECT_NEAR(single.getThreshold(), 2.7e-5f, 1e-10f);
}

TEST(IsotropyFilter, AHalfSizeOfZeroChangesAndNotifiesNothing) {
  IsotropyFilter<double> filter;
  filter.setHalfSize(0u);
  RecordingMonitor monitor;
  filter.addMonitor(monitor);
  VoxelMatrix<double> v = numbered<double>(3, 4, 2, 1);
  filter.apply(v);
  EXPECT_EQ(v, numbered<double>(3, 4, 2, 1));
  // Nothing changes, and not even a start notice is recorded.
  EXPECT_TRUE(monitor.events.empty());
}

TEST(IsotropyFilter, TheVolumeKeepsItsCalibration) {
  IsotropyFilter<double> filter;
  VoxelMatrix<double> v = constantVolume<double>(3, 3, 3, 1.0);
  v.setVoxelCalibration(micrometres());
  filter.apply(v);
  // Both the voxel size and the unit's scale survive the filter.
  EXPECT_EQ(v.getVoxelCalibration().getVoxelSize(), micrometres().getVoxelSize());
  EXPECT_EQ(v.getVoxelCalibration().getLengthUnit().getScale(), -6);
}

TEST(IsotropyFilter, ProgressByLinesAndCancellationWithoutANotice) {
  // Four threads: the notices still come on this thread, line by line.
  const ThreadCount count(4);
  IsotropyFilter<double> filter;
  RecordingMonitor monitor;
  filter.addMonitor(monitor);
  VoxelMatrix<double> v = constantVolume<double>(4, 3, 2, 1.0);
  filter.apply(v);
  // 3 columns × 2 planes make 6 lines of rows, one notice each, all arriving on the calling
  // thread.
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/6", "2/6", "3/6", "4/6", "5/6",
                                                      "6/6", "finished"}));

  // This monitor stops the run after the first line notice; the run then leaves the volume and its
  // calibration as they were and sends no finish notice.
  RecordingMonitor canceling(1);
  IsotropyFilter<double> canceled;
  canceled.addMonitor(canceling);
  VoxelMatrix<double> w = numbered<double>(4, 3, 2, 1);
  w.setVoxelCalibration(micrometres());
  canceled.apply(w);
  EXPECT_EQ(canceling.events, (std::vector<std::string>{"started", "1/6"}));
  EXPECT_EQ(w, numbered<double>(4, 3, 2, 1));
  EXPECT_EQ(w.getVoxelCalibration().getVoxelSize(), micrometres().getVoxelSize());
  EXPECT_TRUE(canceled.isCanceled()) << "the flag stays set";

  canceling.events.clear();
  canceled.apply(w);
  EXPECT_EQ(canceling.events, (std::vector<std::string>{"started", "1/6"}))
      << "a later run stops after its first line";
  EXPECT_EQ(w, numbered<double>(4, 3, 2, 1));

  // Many blocks of lines: a cancel in the middle stops the notices there.
  RecordingMonitor middle(37);
  // 20 columns × 6 planes give 120 lines; the start notice plus 37 line notices make the 38
  // events, and the volume stays unchanged.
  IsotropyFilter<double> stopped;
  stopped.addMonitor(middle);
  VoxelMatrix<double> x = numbered<double>(5, 20, 6, 1);
  stopped.apply(x);
  ASSERT_EQ(middle.events.size(), 38u);
  EXPECT_EQ(middle.events.back(), "37/120");
  EXPECT_EQ(x, numbered<double>(5, 20, 6, 1));
}

}  // namespace
