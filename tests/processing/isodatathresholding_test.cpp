// IsodataThresholding: the isodata bin of known histograms, the threshold of
// rasters with the default bins, and the refusal of empty histograms.
#include "processing/isodatathresholding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/sizeerror.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"

namespace {

// A raster holding `count` elements of each value, in one row.
template <class T>
PixelMatrix<T> rasterOf(const std::map<int, int>& counts) {
  // Elements come out in ascending value order, as std::map iterates its keys: {{10, 2}, {200, 1}}
  // gives the row 10, 10, 200.
  int n = 0;
  for (const auto& entry : counts) n += entry.second;
  PixelMatrix<T> m(1, n);
  int j = 0;
  for (const auto& [value, count] : counts)
    for (int c = 0; c < count; ++c) m(0, j++) = static_cast<T>(value);
  return m;
}

struct HistogramCase {
  const char* label;
  std::map<int, int> counts;  // value (= bin with the int defaults) -> count
  unsigned int bin;
};

// The expected bins follow the midpoint of the two class means. Two levels give (10 + 200) / 2 =
// 105. The second split gives (25 + 255) / 2 = 140, where 25 is the mean of 300 zeros and 100
// hundreds. Two adjacent bins give 11, above their midpoint 10.5. The static vector is built once
// and shared by the int test and the typed test.
const std::vector<HistogramCase>& histogramCases() {
  static const std::vector<HistogramCase> cases = {
      {"two levels", {{10, 100}, {200, 100}}, 105},
      {"means 10.5 and 200", {{10, 1}, {11, 1}, {200, 1}}, 105},
      {"a second split", {{0, 300}, {100, 100}, {255, 100}}, 140},
      {"one value", {{37, 12}}, 37},
      {"two adjacent bins", {{10, 5}, {11, 5}}, 11},
  };
  return cases;
}

TEST(IsodataThresholding, IsodataBinsOfKnownHistograms) {
  const IsodataThresholding<int> isodata;
  for (const HistogramCase& c : histogramCases()) {
    SCOPED_TRACE(c.label);
    // With 256 zeroed bins and int values, each case's value is used directly as its bin index.
    Vector<unsigned int> h(256);
    h.setZeros();
    for (const auto& [value, count] : c.counts) h[value] = static_cast<unsigned int>(count);
    EXPECT_EQ(isodata.computeThreshold(h), c.bin);
  }
}

template <class T>
class IsodataTyped : public ::testing::Test {};
using IsodataTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(IsodataTyped, IsodataTypes);

// The default bins hold one integer each: the threshold is the bin's lower
// edge, the bin itself for int and half a unit lower for the floating types.
TYPED_TEST(IsodataTyped, ThresholdsOfRastersAreLowerBinEdges) {
  using T = TypeParam;
  const T offset = std::is_integral_v<T> ? T(0) : T(0.5);
  const IsodataThresholding<T> isodata;
  for (const HistogramCase& c : histogramCases()) {
    SCOPED_TRACE(c.label);
    const PixelMatrix<T> m = rasterOf<T>(c.counts);
    // For bin 105, a floating raster expects 104.5 and an int raster 105.
    EXPECT_EQ(isodata.computeThreshold(m), static_cast<T>(c.bin) - offset);
    // Two identical planes double every count, which leaves the class means, and so the threshold,
    // unchanged.
    VoxelMatrix<T> v(1, m.getSize2(), 2);
    for (int k = 0; k < 2; ++k) v[k] = m;
    EXPECT_EQ(isodata.computeThreshold(v), static_cast<T>(c.bin) - offset);
  }
}

TYPED_TEST(IsodataTyped, ATwoLevelImageIsSplitBetweenItsLevels) {
  using T = TypeParam;
  // A disc of 60, where the squared distance from (10, 12) is below 40, on a background of 180.
  PixelMatrix<T> m(20, 30);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 30; ++j)
      m(i, j) = (i - 10) * (i - 10) + (j - 12) * (j - 12) < 40 ? 60 : 180;
  IsodataThresholding<T> isodata;
  // With the foreground below the threshold, the disc's 60 becomes 255 and the 180 background
  // becomes 0.
  isodata.setForegroundIsAbove(false);
  RecordingMonitor monitor;
  isodata.addMonitor(monitor);
  PixelMatrix<T> binary = m;
  isodata.apply(binary);
  EXPECT_GT(isodata.getThreshold(), T(60));
  EXPECT_LE(isodata.getThreshold(), T(180));
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 30; ++j) EXPECT_EQ(binary(i, j), m(i, j) == 60 ? T(255) : T(0));
  EXPECT_EQ(monitor.ends(), (std::vector<std::string>{"started", "finished"}));
}

TEST(IsodataThresholding, OneLevelMakesEveryElementAbove) {
  PixelMatrix<float> m(3, 3);
  m.fill(42.0f);
  IsodataThresholding<float> isodata;
  isodata.setForegroundIsAbove(false);
  isodata.apply(m);
  // The single value 42 fills bin 42, whose lower edge is 41.5, so every element lies above and
  // becomes background 0.
  EXPECT_EQ(isodata.getThreshold(), 41.5f);
  for (int n = 0; n < 9; ++n) EXPECT_EQ(m(n / 3, n % 3), 0.0f) << "background";
}

TEST(IsodataThresholding, ValuesOutsideTheBinsCountInTheEndBins) {
  const IsodataThresholding<int> isodata;
  // -50 counts in bin 0 and 400 in bin 255, giving (0 + 255) / 2 = 127.5 and threshold 127. With
  // -50 and 0 both in bin 0 there is one value, and the threshold is 0.
  EXPECT_EQ(isodata.computeThreshold(rasterOf<int>({{-50, 3}, {400, 3}})), 127);
  EXPECT_EQ(isodata.computeThreshold(rasterOf<int>({{-50, 3}, {0, 3}})), 0);
}

TEST(IsodataThresholding, OtherBinsMoveTheThreshold) {
  IsodataThresholding<double> isodata;
  // First bin at 1000, width 10, 100 bins: 1025 falls in bin 2 and 1501 in bin 50, and their
  // midpoint bin 26 has lower edge 1000 + 26 × 10 = 1260.
  isodata.setBins(1000.0, 10.0, 100);
  // Bins 2 and 50: split 26 from the first guess on.
  EXPECT_EQ(isodata.computeThreshold(rasterOf<double>({{1025, 4}, {1501, 4}})), 1260.0);
}

TEST(IsodataThresholding, EmptyHistogramsAreRefused) {
  IsodataThresholding<int> isodata;
  // Set beforehand so the final check can show that no failing call overwrites it.
  isodata.setThreshold(77);
  PixelMatrix<int> empty;
  VoxelMatrix<int> emptyVolume;
  PixelMatrix<int> m(2, 2);
  m.fill(5);
  IsodataThresholding<int> noBins;
  // With no bins at all, even the non-empty m gives an empty histogram.
  noBins.setBins(0, 1, 0);
  Vector<unsigned int> zeros(256);
  zeros.setZeros();
  expectErrors(
      {
          {"zero histogram", [&] { isodata.computeThreshold(zeros); }, typeid(SizeError),
           "unsigned int IsodataThresholding<T>::computeThreshold(const Vector<unsigned int>&) "
           "const",
           "The histogram is empty."},
          {"no bins", [&] { isodata.computeThreshold(Vector<unsigned int>()); }, typeid(SizeError),
           std::nullopt, "The histogram is empty."},
          {"empty raster", [&] { isodata.apply(empty); }, typeid(SizeError), std::nullopt,
           "The histogram is empty."},
          {"empty volume", [&] { isodata.apply(emptyVolume); }, typeid(SizeError), std::nullopt,
           "The histogram is empty."},
          {"bin count 0", [&] { noBins.apply(m); }, typeid(SizeError),
           "T IsodataThresholding<T>::computeThreshold(const PixelMatrix<T>&) const",
           "The histogram is empty."},
      },
      [&] {
        // Every failing call leaves the earlier threshold and m's elements as they were.
        EXPECT_EQ(isodata.getThreshold(), 77);
        EXPECT_EQ(m(1, 1), 5);
      });
}

}  // namespace
