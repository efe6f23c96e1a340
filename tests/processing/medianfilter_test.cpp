// The median filter: every form against a transcription of the sorted
// table, the border rule, iterations, sentinels, progress and refusals.
#include "processing/medianfilter.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "filtertesting.h"
#include "foundation/programerror.h"
#include "foundation/sizeerror.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"

namespace {

// The pass as written: a table of (value, item) records between two
// sentinels, refilled at the start of every output row and updated by one
// insertion per entering value.
template <class T>
class ReferenceMedian {
 public:
  // Slots 0 and n + 1 hold sentinels and slots 1 .. n the window values in ascending order; items_
  // maps a slot to its item number 1 .. n and index_ maps an item back to its slot.
  explicit ReferenceMedian(int n) : n_(n), values_(n + 2), items_(n + 2), index_(n + 2) {}

  // Every real slot starts at the high sentinel with item k in slot k, so the first n replacements
  // each displace a sentinel and sort the window by insertion.
  void reset() {
    values_[0] = low();
    items_[0] = 0;
    index_[0] = 0;
    for (int k = 1; k <= n_ + 1; ++k) {
      values_[k] = high();
      items_[k] = 0;
      index_[k] = k;
    }
  }

  // Moves the item's slot to the new value by shifting neighbours one place and updating their
  // index_ entries; the sentinels end both walks, and because comparisons are strict, an equal
  // neighbour stops a walk.
  void replace(int item, T value) {
    int p = index_[item];
    bool moved = false;
    while (value > values_[p + 1]) {
      values_[p] = values_[p + 1];
      items_[p] = items_[p + 1];
      --index_[items_[p]];
      ++p;
      // Once the value has moved up it cannot also move down.
      moved = true;
    }
    // A value equal to the low sentinel stops at slot 1 because the comparison is strict, so data
    // at the lowest representable value needs no special case.
    while (!moved && values_[p - 1] > value) {
      values_[p] = values_[p - 1];
      items_[p] = items_[p - 1];
      ++index_[items_[p]];
      --p;
    }
    values_[p] = value;
    items_[p] = item;
    index_[item] = p;
  }

  // The middle slot of an odd count: slot 5 for n = 9, slot 14 for n = 27.
  T median() const { return values_[(n_ + 1) / 2]; }

 private:
  // Floating types use the infinities and integers the ends of their range; data equal to a
  // sentinel still stops beside it because the walks compare strictly.
  static T low() {
    return std::is_floating_point_v<T> ? -std::numeric_limits<T>::infinity()
                                       : std::numeric_limits<T>::lowest();
  }
  static T high() {
    return std::is_floating_point_v<T> ? std::numeric_limits<T>::infinity()
                                       : std::numeric_limits<T>::max();
  }

  int n_;
  std::vector<T> values_;
  std::vector<int> items_;
  std::vector<int> index_;
};

// One median pass over a plane: only rows and columns with a whole (2h+1)-square window change,
// the rest are copied from m.
template <class T>
PixelMatrix<T> referencePlane(const PixelMatrix<T>& m, int h) {
  PixelMatrix<T> out = m;
  const int w = 2 * h + 1;
  ReferenceMedian<T> table(w * w);
  for (int r = h; r <= m.getSize1() - h - 1; ++r) {
    // A plane no wider than 2h has no whole window in any row.
    if (m.getSize2() <= 2 * h) continue;
    table.reset();
    int item = 0;
    // Items are numbered column by column, so column c's w values take items c · w + 1 .. c · w +
    // w.
    for (int c = 0; c <= 2 * h; ++c)
      for (int q = r - h; q <= r + h; ++q) table.replace(++item, m(q, c));
    out(r, h) = table.median();
    for (int c = h + 1; c <= m.getSize2() - h - 1; ++c) {
      // Wrapping the counter makes each new column reuse the items of the column leaving the
      // window; for h = 1 column 3 takes items 1 .. 3, which held column 0.
      if (item == w * w) item = 0;
      // Only the entering column c + h is inserted; the leaving column is overwritten item by item
      // rather than removed.
      for (int q = r - h; q <= r + h; ++q) table.replace(++item, m(q, c + h));
      out(r, c) = table.median();
    }
  }
  return out;
}

// The same pass over a volume: planes p and rows r with whole windows, a w · w · w table, the
// window sliding along the columns.
template <class T>
VoxelMatrix<T> referenceVolume(const VoxelMatrix<T>& v, int h) {
  VoxelMatrix<T> out = v;
  const int w = 2 * h + 1;
  ReferenceMedian<T> table(w * w * w);
  for (int p = h; p <= v.getSize3() - h - 1; ++p)
    for (int r = h; r <= v.getSize1() - h - 1; ++r) {
      if (v.getSize2() <= 2 * h) continue;
      table.reset();
      int item = 0;
      // Each column of the cube takes w · w consecutive items, ordered by plane then row, so the
      // wrap at w³ again replaces the leaving column.
      for (int c = 0; c <= 2 * h; ++c)
        for (int k = p - h; k <= p + h; ++k)
          for (int q = r - h; q <= r + h; ++q) table.replace(++item, v(q, c, k));
      out(r, h, p) = table.median();
      for (int c = h + 1; c <= v.getSize2() - h - 1; ++c) {
        if (item == w * w * w) item = 0;
        for (int k = p - h; k <= p + h; ++k)
          for (int q = r - h; q <= r + h; ++q) table.replace(++item, v(q, c + h, k));
        out(r, c, p) = table.median();
      }
    }
  return out;
}

// Equal values (+0 equals -0: either may be the median).
template <class T>
::testing::AssertionResult sameValues(const PixelMatrix<T>& a, const PixelMatrix<T>& b) {
  // Stops at the first unequal element; unary + prints character types as numbers.
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j)
      if (!(a(i, j) == b(i, j)))
        return ::testing::AssertionFailure()
               << "(" << i << ", " << j << "): " << +a(i, j) << " against " << +b(i, j);
  return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult sameValues(const VoxelMatrix<T>& a, const VoxelMatrix<T>& b) {
  for (int k = 0; k < a.getSize3(); ++k) {
    ::testing::AssertionResult plane = sameValues<T>(a[k], b[k]);
    if (!plane) return plane << " in plane " << k;
  }
  return ::testing::AssertionSuccess();
}

// Many ties, both ends of T's range and, for a floating T, both zeros and
// both infinities; no NaN.
template <class T>
VoxelMatrix<T> awkwardVolume(int s1, int s2, int s3, std::mt19937& engine) {
  // About one element in ten becomes lowest and one in ten max; for floating types three further
  // tenths become -0, +infinity or -infinity.
  VoxelMatrix<T> v = randomLevels<T>(s1, s2, s3, 0, 6, engine);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int k = 0; k < s3; ++k)
    for (int i = 0; i < s1; ++i)
      for (int j = 0; j < s2; ++j) {
        const int choice = pick(engine);
        if (choice == 0) v(i, j, k) = std::numeric_limits<T>::lowest();
        if (choice == 1) v(i, j, k) = std::numeric_limits<T>::max();
        if constexpr (std::is_floating_point_v<T>) {
          if (choice == 2) v(i, j, k) = -T(0);
          if (choice == 3) v(i, j, k) = std::numeric_limits<T>::infinity();
          if (choice == 4) v(i, j, k) = -std::numeric_limits<T>::infinity();
        }
      }
  return v;
}

template <class T>
class MedianFilterTyped : public ::testing::Test {};
TYPED_TEST_SUITE(MedianFilterTyped, FilterElementTypes);

// For each case a tie-heavy volume and a random one go through MedianFilter and the table
// transcription, the 2-D form on plane 0.
TYPED_TEST(MedianFilterTyped, EveryFormGivesTheMedianOfTheSortedTable) {
  using T = TypeParam;
  const unsigned int seed = 1222;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  struct Case {
    int s1, s2, s3, h;
  };
  // With h = 0 the window is one value and nothing changes; the 2 x 20 and 20 x 2 planes have no
  // whole window at h = 1.
  const std::vector<Case> cases = {{3, 3, 3, 1},   {9, 14, 6, 1}, {2, 20, 3, 1}, {20, 2, 3, 1},
                                   {11, 12, 7, 2}, {4, 4, 4, 2},  {13, 9, 1, 3}, {8, 8, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(sizeText({c.s1, c.s2, c.s3}) + " h " + std::to_string(c.h));
    for (const VoxelMatrix<T>& v0 : {awkwardVolume<T>(c.s1, c.s2, c.s3, engine),
                                     randomLevels<T>(c.s1, c.s2, c.s3, 0, 100, engine)}) {
      MedianFilter<T> filter;
      filter.setHalfSize(c.h);
      PixelMatrix<T> m = v0[0];
      filter.apply(m);
      EXPECT_TRUE(sameValues<T>(m, referencePlane(v0[0], c.h)));
      // The volume form is checked only for h up to 2.
      if (c.h <= 2) {
        VoxelMatrix<T> v = v0;
        filter.apply(v);
        EXPECT_TRUE(sameValues(v, referenceVolume(v0, c.h)));
      }
    }
  }
}

// For h = 1 a window on row 2 holds 3 lowest and 6 max values and slot 5 is max; for h = 2 it
// holds 5 and 20 and slot 13 is max.
TYPED_TEST(MedianFilterTyped, TheSentinelValuesAreFilteredLikeAnyOther) {
  using T = TypeParam;
  const T lowest = std::numeric_limits<T>::lowest();
  const T largest = std::numeric_limits<T>::max();
  for (int h : {1, 2}) {
    MedianFilter<T> filter;
    filter.setHalfSize(h);
    PixelMatrix<T> m = constantVolume<T>(5, 5, 1, largest)[0];
    for (int j = 0; j < 5; ++j) m(2, j) = lowest;
    PixelMatrix<T> expected = m;
    // Only columns h .. 4 - h of row 2 have whole windows; its ends keep lowest.
    for (int j = h; j < 5 - h; ++j) expected(2, j) = largest;
    filter.apply(m);
    EXPECT_EQ(m, expected) << "one row of lowest among largest: the largest wins";
    PixelMatrix<T> lows = constantVolume<T>(5, 5, 1, lowest)[0];
    filter.apply(lows);
    EXPECT_EQ(lows, constantVolume<T>(5, 5, 1, lowest)[0]);
  }
}

TEST(MedianFilter, OnlyInteriorElementsChange) {
  MedianFilter<int> filter;
  // Sorted, the nine values are 1 .. 9, so the centre becomes the fifth, 5, and the default filter
  // touches nothing else.
  PixelMatrix<int> m = matrixOf<int>({{9, 1, 8}, {2, 7, 3}, {6, 4, 5}});
  filter.apply(m);
  EXPECT_EQ(m, matrixOf<int>({{9, 1, 8}, {2, 5, 3}, {6, 4, 5}}));

  std::mt19937 engine(12);
  const PixelMatrix<int> ring = randomLevels<int>(5, 5, 1, 0, 50, engine)[0];
  PixelMatrix<int> filtered = ring;
  filter.apply(filtered);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(filtered(0, i), ring(0, i));
    EXPECT_EQ(filtered(4, i), ring(4, i));
    EXPECT_EQ(filtered(i, 0), ring(i, 0));
    EXPECT_EQ(filtered(i, 4), ring(i, 4));
  }

  // Two rows (or columns) of many: nothing has a whole window.
  for (const auto& [rows, columns] : std::vector<std::pair<int, int>>{{2, 30}, {30, 2}}) {
    PixelMatrix<double> narrow = randomLevels<double>(rows, columns, 1, 0, 9, engine)[0];
    const PixelMatrix<double> before = narrow;
    MedianFilter<double>().apply(narrow);
    EXPECT_EQ(narrow, before);
  }
}

TEST(MedianFilter, TheMedianSlotOfNineAndOfTwentySeven) {
  MedianFilter<short> filter;
  // Four 1s and five 9s put 9 in slot 5; five 1s and four 9s put 1 there.
  PixelMatrix<short> fiveNines = matrixOf<short>({{1, 1, 1}, {1, 9, 9}, {9, 9, 9}});
  filter.apply(fiveNines);
  EXPECT_EQ(fiveNines(1, 1), 9);
  PixelMatrix<short> fiveOnes = matrixOf<short>({{1, 1, 1}, {1, 1, 9}, {9, 9, 9}});
  filter.apply(fiveOnes);
  EXPECT_EQ(fiveOnes(1, 1), 1);

  // The 14th smallest of 0 .. 26.
  VoxelMatrix<unsigned int> v(3, 3, 3);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        v(i, j, k) = static_cast<unsigned int>((7 * (9 * k + 3 * i + j)) % 27);
  MedianFilter<unsigned int> volumeFilter;
  RecordingMonitor monitor;
  volumeFilter.addMonitor(monitor);
  volumeFilter.apply(v);
  EXPECT_EQ(v(1, 1, 1), 13u);
  // (0, 0, 0) lies on the border and keeps 0.
  EXPECT_EQ(v(0, 0, 0), 0u);
  // The 3 x 3 x 3 volume has one output row and posts one notice.
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/9", "finished"}));
}

// With only 0s and 1s, slot (w² + 1) / 2 holds 1 exactly when more than half the window is 1.
TEST(MedianFilter, TheMedianOfZerosAndOnesIsTheMajority) {
  const unsigned int seed = 1223;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  for (int h : {1, 2, 3}) {
    const PixelMatrix<float> m0 = randomLevels<float>(24, 31, 1, 0, 1, engine)[0];
    PixelMatrix<float> m = m0;
    MedianFilter<float> filter;
    filter.setHalfSize(h);
    filter.apply(m);
    const VoxelMatrix<unsigned char> v0 = randomLevels<unsigned char>(12, 13, 9, 0, 1, engine);
    VoxelMatrix<unsigned char> v = v0;
    MedianFilter<unsigned char> volumeFilter;
    volumeFilter.setHalfSize(h);
    volumeFilter.apply(v);
    const int w = 2 * h + 1;
    for (int i = h; i < 24 - h; ++i)
      for (int j = h; j < 31 - h; ++j) {
        int ones = 0;
        for (int a = -h; a <= h; ++a)
          for (int b = -h; b <= h; ++b) ones += m0(i + a, j + b) != 0;
        // 2 · ones > w² compares against half the odd window size without fractions; for h = 1,
        // five ones of nine give 1.
        EXPECT_EQ(m(i, j), 2 * ones > w * w ? 1.0f : 0.0f) << i << ", " << j << " h " << h;
      }
    for (int k = h; k < 9 - h; ++k)
      for (int i = h; i < 12 - h; ++i)
        for (int j = h; j < 13 - h; ++j) {
          int ones = 0;
          for (int a = -h; a <= h; ++a)
            for (int b = -h; b <= h; ++b)
              for (int c = -h; c <= h; ++c) ones += v0(i + a, j + b, k + c);
          EXPECT_EQ(v(i, j, k), 2 * ones > w * w * w ? 1 : 0);
        }
  }
}

// setNumIterations(2) must equal two single passes and posts no progress notices.
TEST(MedianFilter, IterationsRunPassAfterPassWithoutNotices) {
  std::mt19937 engine(7);
  const PixelMatrix<double> m0 = randomLevels<double>(15, 16, 1, 0, 99, engine)[0];
  PixelMatrix<double> twice = m0;
  MedianFilter<double> single;
  single.apply(twice);
  single.apply(twice);
  MedianFilter<double> iterated;
  iterated.setNumIterations(2);
  RecordingMonitor monitor;
  iterated.addMonitor(monitor);
  PixelMatrix<double> m = m0;
  iterated.apply(m);
  EXPECT_EQ(m, twice);
  EXPECT_TRUE(monitor.events.empty());

  // With zero iterations the volume is unchanged.
  iterated.setNumIterations(0);
  VoxelMatrix<double> v = randomLevels<double>(5, 5, 5, 0, 9, engine);
  const VoxelMatrix<double> v0 = v;
  iterated.apply(v);
  EXPECT_EQ(v, v0);
}

// Half sizes of zero or below change no value, yet each of the two rows still posts a notice.
TEST(MedianFilter, HalfSizesOfZeroOrLessChangeNothing) {
  for (int h : {0, -4}) {
    MedianFilter<int> filter;
    filter.setHalfSize(h);
    RecordingMonitor monitor;
    filter.addMonitor(monitor);
    PixelMatrix<int> m = matrixOf<int>({{5, 1, 9}, {3, 8, 2}});
    filter.apply(m);
    EXPECT_EQ(m, matrixOf<int>({{5, 1, 9}, {3, 8, 2}}));
    EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/2", "2/2", "finished"}));
  }
}

// The 6 x 4 plane has four rows with a whole window at the default half size and posts one notice
// per such row; the 4 x 3 x 5 volume posts six notices against a total of 20.
TEST(MedianFilter, ProgressCountsOutputRows) {
  MedianFilter<float> filter;
  RecordingMonitor monitor;
  filter.addMonitor(monitor);
  PixelMatrix<float> m = constantVolume<float>(6, 4, 1, 1.0f)[0];
  filter.apply(m);
  EXPECT_EQ(monitor.events,
            (std::vector<std::string>{"started", "1/4", "2/4", "3/4", "4/4", "finished"}));
  monitor.events.clear();
  VoxelMatrix<float> v = constantVolume<float>(4, 3, 5, 1.0f);
  filter.apply(v);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/20", "2/20", "3/20", "4/20",
                                                      "5/20", "6/20", "finished"}));
}

TEST(MedianFilter, InfinitiesStayInsideTheTable) {
  const double inf = std::numeric_limits<double>::infinity();
  for (int h : {1, 2}) {
    MedianFilter<double> filter;
    filter.setHalfSize(h);
    // Infinities of both signs fill most windows; the reference table orders them like any other
    // value.
    PixelMatrix<double> m = matrixOf<double>({{inf, inf, -inf, 4, 2},
                                              {inf, 1, inf, -inf, 3},
                                              {-inf, 5, inf, inf, inf},
                                              {inf, -inf, 0, 7, inf},
                                              {inf, inf, inf, -inf, 6}});
    const PixelMatrix<double> expected = referencePlane(m, h);
    filter.apply(m);
    EXPECT_EQ(m, expected);
  }
  MedianFilter<double> filter;
  PixelMatrix<double> m = matrixOf<double>({{inf, -inf, inf}, {1, inf, -inf}, {inf, 2, -inf}});
  filter.apply(m);
  EXPECT_EQ(m(1, 1), 2.0) << "three -inf, 1, 2, four +inf";
}

TEST(MedianFilter, WindowsWithNaNStayInsideTheTableToo) {
  const unsigned int seed = 1224;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  for (int h : {1, 2}) {
    MedianFilter<float> filter;
    filter.setHalfSize(h);
    // Every seventh element a NaN, an infinity, a zero of either sign or an
    // extreme: the medians are unspecified, but each is one of the values
    // and nothing is read or written outside the raster or the table.
    VoxelMatrix<float> v = randomVolume<float>(9, 8, 7, engine);
    // Both the volume and the plane form run over these values; no result is checked.
    filter.apply(v);
    PixelMatrix<float> m = randomVolume<float>(12, 13, 1, engine)[0];
    filter.apply(m);
  }
}

// Each refused call must leave the matrix, the volume and the monitor untouched.
TEST(MedianFilter, RefusalsChangeNothing) {
  MedianFilter<double> filter;
  PixelMatrix<double> m = matrixOf<double>({{1, 2}, {3, 4}});
  VoxelMatrix<double> v = constantVolume<double>(2, 2, 2, 1.0);
  RecordingMonitor monitor;
  filter.addMonitor(monitor);
  // A plane with half size 23170 and a volume with 645 are refused with SizeError from
  // standardApply, and ball mode with ProgramError from setBallMode.
  expectErrors({{"2-D",
                 [&] {
                   filter.setHalfSize(23170);
                   filter.apply(m);
                 },
                 typeid(SizeError), "void MedianFilter<T>::standardApply(PixelMatrix<T>&)",
                 "Half size too large"},
                {"3-D",
                 [&] {
                   filter.setHalfSize(645);
                   filter.apply(v);
                 },
                 typeid(SizeError), "void MedianFilter<T>::standardApply(VoxelMatrix<T>&)",
                 "Half size too large"},
                {"ball", [&] { filter.setBallMode(true); }, typeid(ProgramError),
                 "void NeighbourhoodFilter::setBallMode(const bool)",
                 "This filter does not accept ball mode"}},
               [&] {
                 EXPECT_EQ(m, matrixOf<double>({{1, 2}, {3, 4}}));
                 EXPECT_EQ(v, constantVolume<double>(2, 2, 2, 1.0));
                 // No progress notice may be posted before a refusal.
                 EXPECT_TRUE(monitor.events.empty());
               });
}

}  // namespace
