// The sliding minimum and maximum: the fast forms against a transcription
// of the running extremum, bit for bit (ties of +0 and -0 included), masks,
// progress and refusals.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "filtertesting.h"
#include "foundation/programerror.h"
#include "foundation/sizeerror.h"
#include "processing/maxfilter.h"
#include "processing/minfilter.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"

namespace {

// The running extremum as written: the head folds, the middle replaces on
// a strictly better entering value and rescans when the running value
// leaves, the tail rescans likewise; the masked line scans each window.
template <class T, bool smallest>
struct Reference {
  // The comparison is strict, so equal values never replace the running value, and NaN is never
  // better than anything, nor is anything better than NaN.
  static bool better(T x, T m) { return smallest ? x < m : x > m; }

  static T scan(const Vector<T>& x, int first, int last) {
    // The scan starts from x[first], so a NaN there stays as the result of the scan.
    T m = x[first];
    for (int i = first + 1; i <= last; ++i)
      if (better(x[i], m)) m = x[i];
    return m;
  }

  // Worked example for a minimum with h = 1 on {5, 3, 8, 1, 9}. The head gives 3, 3. At t = 3 the
  // 1 enters, giving y[2] = 1. At t = 4 the 9 is not better and the leaving 3 is not the running
  // value, giving y[3] = 1. The tail, whose leaving value is 8, gives y[4] = 1.
  static void line(const Vector<T>& x, Vector<T>& y, int h) {
    const int n = x.getSize();
    // When n is at most h, this scan covers the whole line. Nothing enters in the head loop, so
    // every output is the extremum of the line, and the middle and tail loops do not run.
    T m = scan(x, 0, std::min(h, n) - 1);
    for (int k = 0; k <= std::min(h, n - 1); ++k) {
      if (k + h < n && better(x[k + h], m)) m = x[k + h];
      y[k] = m;
    }
    for (int t = 2 * h + 1; t <= n - 1; ++t) {
      if (better(x[t], m)) {
        m = x[t];
      } else if (x[t - 2 * h - 1] == m) {
        m = scan(x, t - 2 * h, t);
      }
      y[t - h] = m;
    }
    // The window for position p is clipped to [p - h, n - 1]. x[p - h - 1] is the value that has
    // just dropped out of it.
    for (int p = std::max(h + 1, n - h); p <= n - 1; ++p) {
      if (x[p - h - 1] == m) m = scan(x, p - h, n - 1);
      y[p] = m;
    }
  }

  // Samples outside the mask keep their value. A sample inside the mask takes the extremum of
  // itself and the in-mask neighbours within the line, so a masked-out sample enters no window.
  // For {5, 3, 8, 1, 9} with mask {1, 1, 0, 1, 1}, the result is {3, 3, 8, 1, 1}.
  static void masked(const Vector<T>& x, Vector<T>& y, const Vector<T>& mask, int h) {
    const int n = x.getSize();
    for (int p = 0; p < n; ++p) {
      if (mask[p] == T(0)) {
        y[p] = x[p];
        continue;
      }
      T m = x[p];
      for (int q = p - h; q <= p + h; ++q)
        if (q >= 0 && q < n && mask[q] != T(0) && better(x[q], m)) m = x[q];
      y[p] = m;
    }
  }

  // Rows through a work line, then each column copied out and back.
  static void plane(PixelMatrix<T>& m, int h, const PixelMatrix<T>* mask) {
    Vector<T> work(static_cast<unsigned int>(m.getSize2()));
    for (int r = 0; r < m.getSize1(); ++r) {
      if (mask != nullptr) {
        masked(m[r], work, (*mask)[r], h);
      } else {
        line(m[r], work, h);
      }
      // The filtered work line is swapped into the row, so the column pass reads the row results.
      // The mask applies in both passes, so a value travels only along paths that stay inside the
      // mask.
      m[r].swap(work);
    }
    Vector<T> result(static_cast<unsigned int>(m.getSize1()));
    for (int c = 0; c < m.getSize2(); ++c) {
      if (mask != nullptr) {
        masked(m.getColumn(c), result, mask->getColumn(c), h);
      } else {
        line(m.getColumn(c), result, h);
      }
      m.setColumn(c, result);
    }
  }

  static void volume(VoxelMatrix<T>& v, int h, const VoxelMatrix<T>* mask) {
    // Each plane is filtered in 2-D with its mask plane first. Then the line along the third axis
    // through each (i, j) is filtered, and its mask line is gathered alongside it.
    for (int k = 0; k < v.getSize3(); ++k) plane(v[k], h, mask != nullptr ? &(*mask)[k] : nullptr);
    Vector<T> in(static_cast<unsigned int>(v.getSize3()));
    Vector<T> out(static_cast<unsigned int>(v.getSize3()));
    Vector<T> maskLine(static_cast<unsigned int>(v.getSize3()));
    for (int i = 0; i < v.getSize1(); ++i)
      for (int j = 0; j < v.getSize2(); ++j) {
        for (int k = 0; k < v.getSize3(); ++k) {
          in[k] = v(i, j, k);
          if (mask != nullptr) maskLine[k] = (*mask)(i, j, k);
        }
        if (mask != nullptr) {
          masked(in, out, maskLine, h);
        } else {
          line(in, out, h);
        }
        for (int k = 0; k < v.getSize3(); ++k) v(i, j, k) = out[k];
      }
  }
};

// Volumes whose values repeat a lot: for the floating types +0, -0, the
// infinities and small integers; every eleventh element NaN when `nan`.
template <class T>
VoxelMatrix<T> tiedVolume(int s1, int s2, int s3, bool nan, std::mt19937& engine) {
  // Integer types keep the levels from randomLevels. Floating types then overwrite every element
  // with +0, -0, 1 or an infinity, counting n in k, i, j order, so when nan is set every element
  // with n % 11 == 5 becomes NaN.
  VoxelMatrix<T> v = randomLevels<T>(s1, s2, s3, 0, 4, engine);
  if constexpr (std::is_floating_point_v<T>) {
    const T values[] = {T(0), -T(0), T(1), std::numeric_limits<T>::infinity(),
                        -std::numeric_limits<T>::infinity()};
    std::uniform_int_distribution<int> pick(0, 4);
    int n = 0;
    for (int k = 0; k < s3; ++k)
      for (int i = 0; i < s1; ++i)
        for (int j = 0; j < s2; ++j, ++n)
          v(i, j, k) =
              nan && n % 11 == 5 ? std::numeric_limits<T>::quiet_NaN() : values[pick(engine)];
  }
  (void)nan;
  return v;
}

template <class T>
VoxelMatrix<T> ramp(int s1, int s2, int s3, bool falling) {
  // For the 20 x 24 x 11 ramps used below, i + j + k goes up to 52, so the falling ramp stays
  // between 148 and 200 and fits every element type.
  VoxelMatrix<T> v(s1, s2, s3);
  for (int k = 0; k < s3; ++k)
    for (int i = 0; i < s1; ++i)
      for (int j = 0; j < s2; ++j)
        v(i, j, k) = static_cast<T>(falling ? 200 - i - j - k : i + j + k);
  return v;
}

// Both filters against their references on one input, 2-D (plane 0) and
// 3-D, unmasked and with a random mask.
template <class T>
void expectBothMatch(const VoxelMatrix<T>& input, int h, std::mt19937& engine) {
  SCOPED_TRACE("h " + std::to_string(h));
  // One random mask is drawn for each call and shared by the minimum and maximum checks. The 2-D
  // checks use its plane 0.
  const VoxelMatrix<T> mask =
      randomLevels<T>(input.getSize1(), input.getSize2(), input.getSize3(), 0, 2, engine);
  // The filter is taken by value, so each check starts from a new filter with only the half size
  // set. The mask is passed with each call, not set on the filter.
  const auto check = [&](auto filter, auto reference) {
    filter.setHalfSize(h);
    for (bool masked : {false, true}) {
      SCOPED_TRACE(masked ? "masked" : "plain");
      PixelMatrix<T> m = input[0];
      PixelMatrix<T> expectedMatrix = m;
      reference.plane(expectedMatrix, h, masked ? &mask[0] : nullptr);
      if (masked) {
        filter.apply(m, mask[0]);
      } else {
        filter.apply(m);
      }
      EXPECT_TRUE(sameMatrixBits<T>(m, expectedMatrix));
      VoxelMatrix<T> v = input;
      VoxelMatrix<T> expected = v;
      reference.volume(expected, h, masked ? &mask : nullptr);
      if (masked) {
        filter.apply(v, mask);
      } else {
        filter.apply(v);
      }
      EXPECT_TRUE(sameVolumeBits(v, expected));
    }
  };
  {
    SCOPED_TRACE("minimum");
    check(MinFilter<T>(), Reference<T, true>());
  }
  {
    SCOPED_TRACE("maximum");
    check(MaxFilter<T>(), Reference<T, false>());
  }
}

template <class T>
class ExtremumFilterTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ExtremumFilterTyped, FilterElementTypes);

TYPED_TEST(ExtremumFilterTyped, FastFormsMatchTheRunningExtremumBitForBit) {
  using T = TypeParam;
  const unsigned int seed = 1204;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  struct Size {
    int s1, s2, s3;
  };
  // Lines shorter than the window, as long, and longer, along every axis.
  const std::vector<Size> sizes = {{1, 1, 1}, {2, 9, 3}, {7, 5, 4}, {13, 30, 9}, {25, 13, 5}};
  for (int h : {1, 2, 3, 5}) {
    for (const Size& s : sizes) {
      SCOPED_TRACE(sizeText({s.s1, s.s2, s.s3}));
      expectBothMatch(tiedVolume<T>(s.s1, s.s2, s.s3, false, engine), h, engine);
      expectBothMatch(randomVolume<T>(s.s1, s.s2, s.s3, engine), h, engine);
    }
    expectBothMatch(ramp<T>(20, 24, 11, false), h, engine);
    expectBothMatch(ramp<T>(20, 24, 11, true), h, engine);
  }
}

template <class T>
class ExtremumFilterFloating : public ::testing::Test {};
TYPED_TEST_SUITE(ExtremumFilterFloating, FloatingFilterTypes);

TYPED_TEST(ExtremumFilterFloating, LinesWithNaNTakeTheRunningExtremum) {
  using T = TypeParam;
  const unsigned int seed = 1201;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  for (int h : {1, 2, 5}) expectBothMatch(tiedVolume<T>(15, 19, 8, true, engine), h, engine);

  // A NaN met first sticks for good (it never compares equal when it
  // leaves); one met later never enters.
  MinFilter<T> filter;
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  Vector<T> out(5);
  filter.apply(vectorOf<T>({kNaN, 3, 1, 4, 2}), out);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(out[i] != out[i]) << i;
  filter.apply(vectorOf<T>({5, 3, kNaN, 4, 2}), out);
  EXPECT_TRUE(
      sameMatrixBits<T>(Matrix<T>(out, true), Matrix<T>(vectorOf<T>({3, 3, 3, 2, 2}), true)));
}

// These results are those of windows of three samples: the minimum of {5, 3, 8} is 3, then 1 once
// the 1 enters.
TEST(ExtremumFilter, LinesOfTheExamples) {
  MinFilter<int> min;
  Vector<int> out(5);
  min.apply(vectorOf<int>({5, 3, 8, 1, 9}), out);
  EXPECT_EQ(out, vectorOf<int>({3, 3, 1, 1, 1}));
  min.apply(vectorOf<int>({5, 3, 8, 1, 9}), out, vectorOf<int>({1, 1, 0, 1, 1}));
  EXPECT_EQ(out, vectorOf<int>({3, 3, 8, 1, 1})) << "the 8 keeps its value and enters no window";
  PixelMatrix<int> column = matrixOf<int>({{4}, {2}});
  min.apply(column);
  EXPECT_EQ(column, matrixOf<int>({{2}, {2}}));

  // A line shorter than the window: the extremum of the whole line.
  MaxFilter<short> max;
  max.setHalfSize(2);
  PixelMatrix<short> row = matrixOf<short>({{-5, 3, -7}});
  max.apply(row);
  EXPECT_EQ(row, matrixOf<short>({{3, 3, 3}})) << "signed order";
  MaxFilter<unsigned short> unsignedMax;
  // 65535 must win as an unsigned maximum. Only the last sample's window {2, 3} misses it.
  PixelMatrix<unsigned short> big = matrixOf<unsigned short>({{1, 65535, 2, 3}});
  unsignedMax.apply(big);
  EXPECT_EQ(big, matrixOf<unsigned short>({{65535, 65535, 65535, 3}}));

  // A corner value spreads to the 2 x 2 block around it only.
  MaxFilter<double> corner;
  PixelMatrix<double> m = matrixOf<double>({{9, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  corner.apply(m);
  EXPECT_EQ(m, matrixOf<double>({{9, 9, 0}, {9, 9, 0}, {0, 0, 0}}));
}

TEST(ExtremumFilter, MasksRestrictWhatChangesAndWhatCounts) {
  MaxFilter<int> filter;
  const PixelMatrix<int> m0 = matrixOf<int>({{1, 2, 3}, {4, 50, 6}, {7, 8, 9}});
  PixelMatrix<int> zeros = constantVolume<int>(3, 3, 1, 0)[0];
  PixelMatrix<int> ones = constantVolume<int>(3, 3, 1, 7)[0];
  // A mask of zeros leaves every sample outside it. A mask of sevens shows that any nonzero mask
  // value counts as inside.
  filter.setMask(zeros);
  PixelMatrix<int> m = m0;
  filter.apply(m);
  EXPECT_EQ(m, m0) << "nothing in the mask";
  filter.setMask(ones);
  filter.apply(m);
  PixelMatrix<int> plain = m0;
  filter.MaskPixelMatrixProcessing<int>::unsetMask();
  filter.apply(plain);
  EXPECT_EQ(m, plain) << "everything in the mask";

  // Only nested paths count: 50 at (1, 1) reaches (0, 0) through (1, 0) or
  // (0, 1) only when those are in the mask.
  PixelMatrix<int> blocked = matrixOf<int>({{1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  filter.setMask(blocked);
  m = m0;
  filter.apply(m);
  EXPECT_EQ(m(0, 0), 1);
  EXPECT_EQ(m(0, 1), 2) << "outside the mask";
  EXPECT_EQ(m(2, 2), 50);

  // A 2-D mask does not reach volumes, nor a 3-D mask matrices.
  MinFilter<int> min;
  min.setMask(zeros);
  VoxelMatrix<int> v = numbered<int>(3, 3, 3);
  min.apply(v);
  // The 2-D mask is not used for a volume, so the cube is filtered without a mask.
  EXPECT_EQ(v(2, 2, 2), 111) << "the unmasked cube minimum";
  MinFilter<int> min3;
  const VoxelMatrix<int> zeroVolume = constantVolume<int>(3, 3, 3, 0);
  min3.setMask(zeroVolume);
  PixelMatrix<int> flat = m0;
  min3.apply(flat);
  // The 3-D mask is not used for a matrix, so (2, 2) takes the unmasked minimum of {50, 6, 8, 9},
  // which is 6.
  EXPECT_EQ(flat(2, 2), 6);
  VoxelMatrix<int> w = numbered<int>(3, 3, 3);
  min3.apply(w);
  // A zero 3-D mask leaves every voxel of the volume as it was.
  EXPECT_EQ(w, numbered<int>(3, 3, 3));
}

TEST(ExtremumFilter, RefusalsChangeNothing) {
  MinFilter<float> filter;
  const PixelMatrix<float> m0 = matrixOf<float>({{3, 1}, {2, 4}});
  const PixelMatrix<float> wrong = matrixOf<float>({{1, 1, 1}});
  const VoxelMatrix<float> v0 = numbered<float>(2, 2, 2);
  const VoxelMatrix<float> wrongVolume = numbered<float>(2, 2, 3);
  PixelMatrix<float> m = m0;
  VoxelMatrix<float> v = v0;
  Vector<float> shortLine(1);
  expectErrors(
      {{"2-D mask", [&] { filter.apply(m, wrong); }, typeid(SizeError),
        "void MinFilter<T>::apply(PixelMatrix<T>&, const PixelMatrix<T>&)",
        "Mask and raster differ in size"},
       {"3-D mask set",
        [&] {
          // setMask accepts the wrongly sized volume here, and the size error comes from apply.
          filter.setMask(wrongVolume);
          filter.apply(v);
        },
        typeid(SizeError), "void MinFilter<T>::apply(VoxelMatrix<T>&, const VoxelMatrix<T>&)",
        "Mask and raster differ in size"},
       {"line",
        [&] {
          filter.apply(vectorOf<float>({1, 2}), shortLine);
        },
        typeid(SizeError), "void MinFilter<T>::apply(const Vector<T>&, Vector<T>&)",
        "Line sizes differ"},
       {"ball", [&] { filter.setBallMode(true); }, typeid(ProgramError),
        "void NeighbourhoodFilter::setBallMode(const bool)",
        "This filter does not accept ball mode"}},
      [&] {
        EXPECT_EQ(m, m0);
        EXPECT_EQ(v, v0);
        EXPECT_FALSE(filter.ballMode());
      });
}

TEST(ExtremumFilter, VolumesReportPlanesThenRows) {
  for (bool masked : {false, true}) {
    MaxFilter<double> filter;
    RecordingMonitor monitor;
    filter.addMonitor(monitor);
    VoxelMatrix<double> v = numbered<double>(4, 5, 3);
    const VoxelMatrix<double> mask = constantVolume<double>(4, 5, 3, 1.0);
    if (masked) filter.setMask(mask);
    filter.apply(v);
    // The ten steps fit the three planes counted as two each, followed by the four rows of size1
    // counted as one each. The masked run must report the same sequence as the unmasked one.
    EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "2/10", "4/10", "6/10", "7/10",
                                                        "8/10", "9/10", "10/10", "finished"}));
    monitor.events.clear();
    PixelMatrix<double> m = v[0];
    filter.apply(m);
    filter.setHalfSize(0);
    filter.apply(v);
    filter.setHalfSize(-3);
    filter.apply(v);
    EXPECT_TRUE(monitor.events.empty()) << "2-D runs and h < 1 notify nothing";
  }
}

}  // namespace
