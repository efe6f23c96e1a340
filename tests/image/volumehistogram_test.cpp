// Volume histograms against a plain bisection over every voxel, the value
// range, and the plane listing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/voxelmatrix.h"
#include "imagetesting.h"
#include "support/expecterror.h"
#include "support/tempdir.h"
#include "support/typelists.h"
#include "support/vectorelements.h"
#include "support/volumetesting.h"

namespace {

// The prescribed binning, voxel by voxel: bisection over the bin numbers
// with the lower edges s + mid w formed in T (wrapping) for the integer
// types and in long double for the floating types. Without a mask every
// voxel counts; with one, those whose mask voxel is not zero.
template <class T>
std::vector<unsigned int> histogramByBisection(const VoxelMatrix<T>& v, T s, T w, int n,
                                               const VoxelMatrix<T>* mask = nullptr) {
  // Tells whether the lower edge of bin mid lies above x. For integers the edge s + mid * w is
  // formed in unsigned long long and cast back to T, so it wraps as T arithmetic would. For
  // floating types it is formed in long double, so no rounding to T intervenes.
  const auto edgeAbove = [s, w](int mid, T x) {
    if constexpr (std::is_integral_v<T>) {
      const auto wide = static_cast<unsigned long long>(s) +
                        static_cast<unsigned long long>(mid) * static_cast<unsigned long long>(w);
      return static_cast<T>(wide) > x;
    } else {
      // Any comparison with NaN is false. A NaN voxel therefore always moves lo up and ends in the
      // last bin.
      return static_cast<long double>(s) + static_cast<long double>(mid) * w > x;
    }
  };
  std::vector<unsigned int> counts(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < v.getSize3(); ++k)
    for (int i = 0; i < v.getSize1(); ++i)
      for (int j = 0; j < v.getSize2(); ++j) {
        // Only a mask voxel equal to T(0) excludes a voxel.
        if (mask != nullptr && (*mask)(i, j, k) == T(0)) continue;
        // lo only moves onto bins whose edge is at or below x, and hi only onto bins whose edge is
        // above it. A value below s stays in bin 0, a value at or past the last edge lands in bin
        // n - 1, and with n = 1 the loop never runs.
        int lo = 0;
        int hi = n;
        while (hi - lo > 1) {
          const int mid = (lo + hi) / 2;
          if (edgeAbove(mid, v(i, j, k))) {
            hi = mid;
          } else {
            lo = mid;
          }
        }
        // Worked case with s = 10, w = 5, n = 3: the edges are 10, 15 and 20. Then 0 and 14 go to
        // bin 0, 19 to bin 1, and 100 to bin 2.
        ++counts[static_cast<std::size_t>(lo)];
      }
  return counts;
}

template <class T>
struct Binning {
  // The lower edge of bin 0.
  T start;
  // The step between lower edges; it may be zero or negative.
  T width;
  // The number of bins, passed to histogram as unsigned.
  int bins;
};

// Increasing edges, edges that wrap around T, zero and negative widths.
template <class T>
std::vector<Binning<T>> binnings() {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_integral_v<T>) {
    // The fifth entry's edges run to lowest + 15 * (max / 4), which passes max and wraps. A width
    // of -2 converts to a large value for unsigned types.
    return {{L::lowest(), static_cast<T>(L::max() / 50 + 1), 100},
            {T(0), T(3), 50},
            {static_cast<T>(-5), T(7), 40},
            {T(0), T(1), 256},
            {L::lowest(), static_cast<T>(L::max() / 4), 16},
            {T(10), static_cast<T>(-2), 20},
            {T(0), T(0), 5},
            {T(0), T(1), 1}};
  } else {
    // Zero width puts every edge at s, so values at or above s go to the last bin and values below
    // go to bin 0. 0.37 is not exact in binary, which is why the edges are formed in long double.
    return {{T(-1000), T(10), 200}, {T(-1000), T(0.37), 4096}, {T(-1e30), T(1e29), 25},
            {T(0), T(0), 5},        {T(5), T(-1), 30},         {T(0), T(1), 1}};
  }
}

template <class T>
class VolumeHistogramTyped : public ::testing::Test {};
// Typed suite: one run per type in VoxelElementTypes.
TYPED_TEST_SUITE(VolumeHistogramTyped, VoxelElementTypes);

TYPED_TEST(VolumeHistogramTyped, CountsAsTheBisectionDoesForEveryVoxel) {
  using T = TypeParam;
  constexpr unsigned kSeed = 31;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::mt19937 engine(kSeed);
  const VoxelMatrix<T> v = randomVolume<T>(6, 7, 5, engine);
  VoxelMatrix<T> mask(6, 7, 5);
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 7; ++j) {
        // n is the voxel's position in plane, row, column order. Multiples of 3 are masked out.
        // Other multiples of 5 get quiet_NaN(), which is 0 for integer types, so there it also
        // masks out; for floating types NaN is not zero and counts.
        const int n = (k * 6 + i) * 7 + j;
        mask(i, j, k) = n % 3 == 0 ? T(0) : n % 5 == 0 ? std::numeric_limits<T>::quiet_NaN() : T(2);
      }
  for (const Binning<T>& b : binnings<T>()) {
    SCOPED_TRACE(testing::Message()
                 << "start " << +b.start << ", width " << +b.width << ", " << b.bins << " bins");
    const auto bins = static_cast<unsigned int>(b.bins);
    EXPECT_EQ(elements(v.histogram(b.start, b.width, bins)),
              histogramByBisection(v, b.start, b.width, b.bins));
    EXPECT_EQ(elements(v.histogram(b.start, b.width, bins, mask)),
              histogramByBisection(v, b.start, b.width, b.bins, &mask));
  }
}

TEST(VolumeHistogram, CountsDoNotDependOnHowRowsAreGathered) {
  // Over a quarter million voxels in rows of 61: counted in more than one
  // batch, which must not matter.
  constexpr unsigned kSeed = 41;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::mt19937 engine(kSeed);
  // 70 x 61 x 80 gives 341600 voxels.
  const VoxelMatrix<unsigned char> bytes = randomVolume<unsigned char>(70, 61, 80, engine);
  EXPECT_EQ(elements(bytes.histogram(3, 5, 40)),
            histogramByBisection<unsigned char>(bytes, 3, 5, 40));
  const VoxelMatrix<float> floats = randomVolume<float>(70, 61, 80, engine);
  // 3000 bins of width 0.5 put the edges from -900 up to 599.5.
  EXPECT_EQ(elements(floats.histogram(-900, 0.5f, 3000)),
            histogramByBisection<float>(floats, -900, 0.5f, 3000));
}

TYPED_TEST(VolumeHistogramTyped, EmptyVolumesAndBinCounts) {
  using T = TypeParam;
  const char* const where = "Vectorui VoxelMatrix<T>::histogram(...)";
  const VoxelMatrix<T> none(4, 3, 0);
  // Without planes every count is zero, with or without a mask.
  EXPECT_EQ(elements(none.histogram(T(0), T(1), 3)), (std::vector<unsigned int>(3, 0)));
  EXPECT_EQ(elements(none.histogram(T(0), T(1), 3, none)), (std::vector<unsigned int>(3, 0)));
  // A volume without voxels asked for zero bins returns an empty histogram. The one-voxel volume
  // below is refused for the same request.
  EXPECT_EQ(VoxelMatrix<T>().histogram(T(0), T(1), 0).getSize(), 0);

  const VoxelMatrix<T> one = numbered<T>(1, 1, 1);
  // 1u + INT_MAX is 2^31, the first bin count above INT_MAX.
  expectErrors({{"no bin", [&] { one.histogram(T(0), T(1), 0); }, typeid(ValueError), where,
                 "Histogram needs at least one bin"},
                {"no bin, masked", [&] { one.histogram(T(0), T(1), 0, one); }, typeid(ValueError),
                 where, "Histogram needs at least one bin"},
                {"too many bins", [&] { one.histogram(T(0), T(1), 1u + INT_MAX); },
                 typeid(ValueError), where, "Too many histogram bins"}});

  // A mask must have the volume's three sizes and planes, whatever its
  // voxel count.
  const VoxelMatrix<T> v = numbered<T>(2, 3, 4);
  // sameCount has 24 voxels, as v does, but its rows and columns are exchanged. Only matching
  // sizes are accepted.
  const VoxelMatrix<T> sameCount(3, 2, 4);
  TempDir dir;
  // The saved file gives headerOnly v's sizes but no planes, so the sizes alone do not make a mask
  // acceptable.
  v.save(dir / "v.vm", true);
  VoxelMatrix<T> headerOnly;
  headerOnly.loadHeader(dir / "v.vm");
  expectErrors({{"rows and columns exchanged", [&] { v.histogram(T(0), T(1), 3, sameCount); },
                 typeid(SizeError), where, "Incompatible mask size"},
                {"planes not held", [&] { v.histogram(T(0), T(1), 3, headerOnly); },
                 typeid(SizeError), where, "Incompatible mask size"}});
  // A mask of zeros excludes every voxel.
  VoxelMatrix<T> zeros(2, 3, 4);
  zeros.setZeros();
  EXPECT_EQ(elements(v.histogram(T(0), T(1), 3, zeros)), (std::vector<unsigned int>(3, 0)));
}

TEST(VolumeHistogram, WorkedExamples) {
  VoxelMatrix<int> v(1, 7, 1);
  const int values[] = {0, 10, 14, 15, 19, 20, 100};
  // Histogram of 10, 5 and 3 bins: 0, 10 and 14 count in bin 0, 15 and 19 in bin 1, 20 and 100 in
  // bin 2.
  for (int j = 0; j < 7; ++j) v(0, j, 0) = values[j];
  EXPECT_EQ(elements(v.histogram(10, 5, 3)), (std::vector<unsigned int>{3, 2, 2}));

  // The values 100k + 10i + j reach at most 234, so they fit in unsigned char and are all
  // distinct. Each of the 256 counts is 0 or 1, summing to 60.
  const VoxelMatrix<unsigned char> bytes = numbered<unsigned char>(4, 5, 3);
  const Vector<unsigned int> counts = bytes.histogram(0, 1, 256);
  unsigned int total = 0;
  for (int k = 0; k < 256; ++k) {
    unsigned int expected = 0;
    for (const unsigned char x : elements(bytes.cat())) expected += x == k ? 1 : 0;
    EXPECT_EQ(counts[k], expected) << "value " << k;
    total += counts[k];
  }
  EXPECT_EQ(total, 60u);

  VoxelMatrix<float> withNaN = numbered<float>(1, 3, 1);
  withNaN(0, 1, 0) = std::numeric_limits<float>::quiet_NaN();
  // The NaN at (0, 1, 0) lands in the last bin; 0 and 2 go to bins 0 and 2.
  EXPECT_EQ(elements(withNaN.histogram(0, 1, 4)), (std::vector<unsigned int>{1, 0, 1, 1}));
}

TEST(VolumeRange, SmallestAndLargestOverAllPlanes) {
  // Plane 0 holds 5 and 6, plane 1 holds 1 and 10.
  VoxelMatrix<int> v(1, 2, 2);
  v(0, 0, 0) = 5;
  v(0, 1, 0) = 6;
  v(0, 0, 1) = 1;
  v(0, 1, 1) = 10;
  EXPECT_EQ(elements(v.range()), (std::vector<int>{1, 10}))
      << "a plane that raises the maximum can also lower the minimum";
  VoxelMatrix<double> single(1, 1, 1);
  single.fill(-2.5);
  EXPECT_EQ(elements(single.range()), (std::vector<double>{-2.5, -2.5}));
  // The offset -200 puts the minimum at (0, 0, 0), -200, and the maximum at (2, 3, 4): 423 - 200 =
  // 223.
  EXPECT_EQ(elements(numbered<short>(3, 4, 5, -200).range()), (std::vector<short>{-200, 223}));

  TempDir dir;
  numbered<float>(2, 2, 2).save(dir / "v.vm", true);
  VoxelMatrix<float> headerOnly;
  headerOnly.loadHeader(dir / "v.vm");
  std::vector<VoxelMatrix<float>> empty;
  // Zero sizes, negative sizes and a header-only volume all count as empty. The negative sizes are
  // accepted by the constructor and refused only by range.
  for (const auto& sizes : {Vector<int>{4, 3, 0}, Vector<int>{2, 2, 0}, Vector<int>{0, 3, 4},
                            Vector<int>{2, 2, -3}, Vector<int>{-2, -2, 3}})
    empty.emplace_back(sizes[0], sizes[1], sizes[2]);
  empty.push_back(std::move(headerOnly));
  for (const VoxelMatrix<float>& e : empty)
    expectError<SizeError>([&] { e.range(); }, "Vector<T> VoxelMatrix<T>::range() const",
                           "This matrix is empty.");
}

// Captures what print writes to standard output.
std::string printed(const VoxelMatrix<int>& v, const std::string& name) {
  ::testing::internal::CaptureStdout();
  v.print(name);
  return ::testing::internal::GetCapturedStdout();
}

TEST(VolumePrint, NameThenEveryPlaneUnderItsHeader) {
  VoxelMatrix<int> v(2, 3, 2);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) v(i, j, k) = 6 * k + 3 * i + j + 1;
  // Each voxel is printed in a field of seven characters with two decimals, even for int.
  EXPECT_EQ(printed(v, "V"),
            "V\n"
            "-- Plane 0\n"
            "   1.00   2.00   3.00\n"
            "   4.00   5.00   6.00\n"
            "-- Plane 1\n"
            "   7.00   8.00   9.00\n"
            "  10.00  11.00  12.00\n");
  // Each of the three rows without columns still ends its line. An empty name prints no line of
  // its own.
  EXPECT_EQ(printed(VoxelMatrix<int>(3, 0, 2), ""), "-- Plane 0\n\n\n\n-- Plane 1\n\n\n\n");
  // Without planes only the name is printed; with an empty name nothing is.
  EXPECT_EQ(printed(VoxelMatrix<int>(2, 2, 0), "V"), "V\n");
  EXPECT_EQ(printed(VoxelMatrix<int>(2, 2, 0), ""), "");
}

}  // namespace
