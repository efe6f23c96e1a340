// The isotropy filter: running sums against direct sums, the indices of
// known covariances, thresholds, calibration, progress and cancellation.
#include "processing/isotropyfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "filtertesting.h"
#include "support/recordingmonitor.h"

namespace {

// The ten moment sums of voxel (i, j, k) over its clipped cube, directly.
template <class T>
T directIndex(const IsotropyFilter<T>& filter, const VoxelMatrix<T>& v, int i, int j, int k,
              int h) {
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

template <class T>
class IsotropyFilterTyped : public ::testing::Test {};
TYPED_TEST_SUITE(IsotropyFilterTyped, FloatingFilterTypes);

TYPED_TEST(IsotropyFilterTyped, RunningSumsAgreeWithDirectSums) {
  using T = TypeParam;
  const unsigned int seed = 1211;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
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

TYPED_TEST(IsotropyFilterTyped, UniformWindowsGiveTheirKnownIndices) {
  using T = TypeParam;
  const double tolerance = std::is_same_v<T, float> ? 1e-4 : 1e-12;
  IsotropyFilter<T> filter;
  VoxelMatrix<T> v = constantVolume<T>(5, 5, 5, T(3));
  filter.apply(v);
  EXPECT_NEAR(static_cast<double>(v(2, 2, 2)), 1.0, tolerance) << "interior";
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
  EXPECT_NEAR(static_cast<double>(distinct(1, 2, 3)), 1.0 / 6, looser)
      << "three distinct eigenvalues 2/3, 2, 4";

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
  EXPECT_EQ(filter.isotropyIndexType2(1, 0, 0, 0, -1, -1, 2, 0, 0, 0), 0.0);
}

TEST(IsotropyFilter, TheThresholdFollowsOnlyTheUnsignedHalfSize) {
  IsotropyFilter<double> filter;
  EXPECT_EQ(filter.getHalfSize(), 1);
  EXPECT_NEAR(filter.getThreshold(), 27e-15, 1e-28);
  NeighbourhoodFilter& base = filter;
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
  EXPECT_TRUE(monitor.events.empty());
}

TEST(IsotropyFilter, TheVolumeKeepsItsCalibration) {
  IsotropyFilter<double> filter;
  VoxelMatrix<double> v = constantVolume<double>(3, 3, 3, 1.0);
  v.setVoxelCalibration(micrometres());
  filter.apply(v);
  EXPECT_EQ(v.getVoxelCalibration().getVoxelSize(), micrometres().getVoxelSize());
  EXPECT_EQ(v.getVoxelCalibration().getLengthUnit().getScale(), -6);
}

TEST(IsotropyFilter, ProgressByLinesAndCancellationWithoutANotice) {
  IsotropyFilter<double> filter;
  RecordingMonitor monitor;
  filter.addMonitor(monitor);
  VoxelMatrix<double> v = constantVolume<double>(4, 3, 2, 1.0);
  filter.apply(v);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/6", "2/6", "3/6", "4/6", "5/6",
                                                      "6/6", "finished"}));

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
}

}  // namespace
