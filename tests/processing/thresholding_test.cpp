// Thresholding: binarisation with its progress, level-set masks, the outline
// filter and the boundary follower, with a thresholded disc as oracle.
#include "processing/thresholding.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/rangeerror.h"
#include "processing/contourwalk.h"
#include "support/addressspacelimit.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"
#include "support/typelists.h"

namespace {

using Vertex = std::pair<int, int>;

// A raster drawn as text: '#' is 255 (the default foreground), '.' is 0.
template <class T>
PixelMatrix<T> drawn(const std::vector<std::string>& lines) {
  // The first line sets the column count, so every line must be at least as long as it.
  PixelMatrix<T> m(static_cast<int>(lines.size()), static_cast<int>(lines[0].size()));
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) m(i, j) = lines[i][j] == '#' ? T(255) : T(0);
  return m;
}

std::vector<Vertex> verticesOf(const Curve<int>& curve) {
  std::vector<Vertex> v;
  for (int n = 0; n < curve.getNumVertices(); ++n) v.emplace_back(curve[n][0], curve[n][1]);
  return v;
}

template <class T>
class ThresholdingTyped : public ::testing::Test {};
using ThresholdTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(ThresholdingTyped, ThresholdTypes);

TYPED_TEST(ThresholdingTyped, ValuesAtTheThresholdTakeTheAboveValue) {
  using T = TypeParam;
  PixelMatrix<T> m(2, 3);
  // With threshold 10, the values −4, 9 and 0 fall below it, while 10, 11 and 250 reach or pass
  // it.
  const T values[6] = {T(-4), T(9), T(10), T(11), T(250), T(0)};
  for (int n = 0; n < 6; ++n) m(n / 3, n % 3) = values[n];
  Thresholding<T> t;
  t.setThreshold(T(10));
  t.setForeground(T(7));
  t.setBackground(T(3));

  PixelMatrix<T> above = m;
  t.apply(above);
  const T expectedAbove[6] = {T(3), T(3), T(7), T(7), T(7), T(3)};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(above(n / 3, n % 3), expectedAbove[n]) << n;

  t.setForegroundIsAbove(false);
  PixelMatrix<T> below = m;
  t.apply(below);
  const T expectedBelow[6] = {T(7), T(7), T(3), T(3), T(3), T(7)};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(below(n / 3, n % 3), expectedBelow[n]) << n;
}

TYPED_TEST(ThresholdingTyped, VolumesAreBinarisedLikeTheirPlanesWithOneStepPerRow) {
  using T = TypeParam;
  VoxelMatrix<T> v(3, 4, 5);
  std::mt19937 random(7);
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) v(i, j, k) = static_cast<T>(random() % 20);
  Thresholding<T> t;
  t.setThreshold(T(10));
  RecordingMonitor monitor;
  t.addMonitor(monitor);
  VoxelMatrix<T> result = v;
  t.apply(result);
  Thresholding<T> flat;
  flat.setThreshold(T(10));
  for (int k = 0; k < 5; ++k) {
    PixelMatrix<T> plane = v[k];
    flat.apply(plane);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(result(i, j, k), plane(i, j));
  }
  // Three notices for a 3 × 4 × 5 volume: the steps follow the 3 rows, not the 5 planes.
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/3", "2/3", "3/3", "finished"}));

  // The flag is not polled: a canceled operation still binarises.
  t.cancel();
  PixelMatrix<T> m(2, 1);
  m(0, 0) = T(3);
  m(1, 0) = T(12);
  t.apply(m);
  EXPECT_EQ(m(0, 0), T(0));
  EXPECT_EQ(m(1, 0), T(255));
}

TEST(Thresholding, NotANumberTakesTheAboveValue) {
  PixelMatrix<double> m(1, 2);
  m(0, 0) = std::numeric_limits<double>::quiet_NaN();
  // With foregroundIsAbove set to false, −1 becomes foreground 255. NaN becomes background 0,
  // which places it on the above side.
  m(0, 1) = -1;
  Thresholding<double> t;
  t.setForegroundIsAbove(false);
  t.apply(m);
  EXPECT_EQ(m(0, 0), 0.0);
  EXPECT_EQ(m(0, 1), 255.0);
}

TYPED_TEST(ThresholdingTyped, LevelSetMaskMarksTheLevelInEveryPlane) {
  using T = TypeParam;
  VoxelMatrix<T> v(2, 2, 2);
  // The values n % 3 run 0, 1, 2, 0, 1, 2, 0, 1, so level 2 is marked at n = 2 in plane 0 and at n
  // = 5 in plane 1.
  for (int n = 0; n < 8; ++n) v(n % 2, (n / 2) % 2, n / 4) = static_cast<T>(n % 3);
  Thresholding<T> t;
  t.setForeground(T(9));
  t.setBackground(T(1));
  t.levelSetMask(v, T(2));
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(v(n % 2, (n / 2) % 2, n / 4), n % 3 == 2 ? T(9) : T(1)) << n;
}

TEST(Thresholding, ContoursKeepTheForegroundThatTouchesBackground) {
  Thresholding<int> t;
  PixelMatrix<int> block = drawn<int>({".....", ".###.", ".###.", ".###.", "....."});
  // Only the centre pixel (2, 2) has all eight neighbours in the foreground, so only it is
  // cleared.
  t.contours(block);
  const PixelMatrix<int> ring = drawn<int>({".....", ".###.", ".#.#.", ".###.", "....."});
  EXPECT_EQ(block, ring);

  // Narrow matrices and the outermost rows and columns never change.
  for (const auto& lines : std::vector<std::vector<std::string>>{
           {"###", "###"}, {"##", "##", "##"}, {"####", "####", "####", "####"}}) {
    PixelMatrix<int> m = drawn<int>(lines);
    t.contours(m);
    PixelMatrix<int> expected = drawn<int>(lines);
    // In a 4 × 4 solid block the inner 2 × 2 pixels have full neighbourhoods and are cleared. The
    // 2 × 3 and 3 × 2 blocks have no pixel off the border, so they stay as they are.
    if (lines.size() == 4) expected(1, 1) = expected(1, 2) = expected(2, 1) = expected(2, 2) = 0;
    EXPECT_EQ(m, expected) << lines.size() << " rows";
  }
}

TEST(Thresholding, ContoursMatchTheirDefinitionOnRandomMasks) {
  const unsigned int seed = 20240611;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  Thresholding<float> t;
  for (int round = 0; round < 20; ++round) {
    const int rows = 3 + static_cast<int>(random() % 12);
    const int columns = 3 + static_cast<int>(random() % 12);
    PixelMatrix<float> m(rows, columns);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) m(i, j) = random() % 5 == 0 ? 0.0f : 255.0f;
    PixelMatrix<float> filtered = m;
    t.contours(filtered);
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        // The oracle clears a pixel only when it lies off the border and its whole 3 × 3 block is
        // 255. Any other pixel keeps its value.
        bool interiorSolid = i > 0 && j > 0 && i < rows - 1 && j < columns - 1;
        for (int di = -1; interiorSolid && di <= 1; ++di)
          for (int dj = -1; dj <= 1; ++dj) interiorSolid &= m(i + di, j + dj) == 255.0f;
        EXPECT_EQ(filtered(i, j), interiorSolid ? 0.0f : m(i, j)) << i << ", " << j;
      }
    }
  }
}

struct TraceCase {
  const char* label;
  std::vector<std::string> lines;
  Vertex start;
  int tolerance;
  bool closes;
  std::vector<Vertex> vertices;
};

TEST(Thresholding, ExtractCurveFollowsTheBoundary) {
  const std::vector<std::string> diamond = {".......", "...#...", "..#.#..", ".#...#.",
                                            "..#.#..", "...#...", "......."};
  // Vertices are (row, column) pairs. A case that does not close expects an empty curve.
  const std::vector<TraceCase> cases = {
      {"isolated start pixel", {"...", ".#.", "..."}, {1, 1}, 0, true, {{1, 1}}},
      {"solid 3 x 3 block",
       {".....", ".###.", ".###.", ".###.", "....."},
       {2, 1},
       0,
       true,
       {{2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}},
      {"border of a 5 x 5 square",
       {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."},
       {3, 1},
       0,
       true,
       {{3, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}, {3, 1}}},
      {"diamond", diamond, {3, 1}, 0, true, {{3, 1}, {5, 3}, {3, 5}, {1, 3}, {3, 1}}},
      {"diamond, tolerance 4", diamond, {3, 1}, 4, true, {{3, 1}, {3, 1}}},
      {"a row one pixel wide, from its middle",
       {".........", ".........", ".........", ".#######.", "........."},
       {3, 4},
       0,
       true,
       {{3, 4}, {3, 7}, {3, 4}}},
      {"a ring whose start pixel has a left neighbour cycles without it",
       {"........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".######.",
        "........"},
       {1, 6},
       0,
       false,
       {}},
  };
  // One Thresholding serves every case; each case traces into a fresh empty curve.
  Thresholding<int> t;
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.label);
    Curve<int> curve(2, 0, 0, 0, false);
    EXPECT_EQ(
        t.extractCurve(curve, c.start.first, c.start.second, drawn<int>(c.lines), c.tolerance),
        c.closes);
    EXPECT_EQ(verticesOf(curve), c.vertices);
  }
}

// The ring of a 7 x 7 square's outline, rows and columns 97 to 103, on a
// 4000 x 4000 matrix, started at its top-right pixel, whose left neighbour
// is foreground: the walk circles the ring without meeting that pixel
// again. It stops once it repeats a state, so what it holds follows the
// ring's length: it runs under an address-space limit that an outline
// kept for steps in proportion to the matrix's area (64 million) would
// overrun.
TEST(Thresholding, AWalkThatCannotCloseStopsAtItsFirstRepeatedState) {
  PixelMatrix<int> m(4000, 4000);
  m.setZeros();
  // Four sides at rows and columns 97 and 103 draw the 7 × 7 ring. The rest of the 4000 × 4000
  // matrix stays zero.
  for (int k = 97; k <= 103; ++k) m(97, k) = m(103, k) = m(k, 97) = m(k, 103) = 255;
  Thresholding<int> t;
  Curve<int> curve(2, 0, 0, 0, false);
  bool closed = true;
  {
    // The limit is 16 MiB (16 << 20 bytes). It only lasts for the first walk and is lifted at the
    // end of the block.
    const AddressSpaceLimit limit(std::uint64_t(16) << 20);
    closed = t.extractCurve(curve, 97, 103, m, 0);
  }
  EXPECT_FALSE(closed);
  // A walk that cannot close appends no vertex to the curve.
  EXPECT_EQ(curve.getNumVertices(), 0);
  // From the pixel below it the same ring closes, cutting its corners.
  EXPECT_TRUE(t.extractCurve(curve, 98, 103, m, 0));
  EXPECT_EQ(
      verticesOf(curve),
      (std::vector<Vertex>{
          {98, 103}, {102, 103}, {103, 102}, {103, 98}, {102, 97}, {98, 97}, {97, 98}, {97, 102}}));
}

TEST(Thresholding, ExtractCurveAppendsToTheCurveAndRefusesStartsOutside) {
  Thresholding<double> t;
  const PixelMatrix<double> m = drawn<double>({"##", "##"});
  Curve<int> curve(2, 0, 0, 0, false);
  // The existing vertex (7, 7) stays at the front, because extractCurve appends its vertices after
  // it.
  curve.append(Vector<int>{7, 7});
  EXPECT_TRUE(t.extractCurve(curve, 0, 0, m, 0));
  // The 2 × 2 block is traced through its four pixels, with no repeat of the start.
  EXPECT_EQ(verticesOf(curve), (std::vector<Vertex>{{7, 7}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}));

  const char* where =
      "bool Thresholding<T>::extractCurve(Curve<int>&, int, int, const PixelMatrix<T>&, int) const";
  Curve<int> untouched(2, 0, 0, 0, false);
  const PixelMatrix<double> empty;
  // After each expected RangeError, the shared check confirms that the curve is still empty.
  expectErrors(
      {
          {"row -1", [&] { t.extractCurve(untouched, -1, 0, m, 0); }, typeid(RangeError), where,
           "Start pixel outside the matrix"},
          {"column 2", [&] { t.extractCurve(untouched, 0, 2, m, 0); }, typeid(RangeError), where,
           "Start pixel outside the matrix"},
          {"empty matrix", [&] { t.extractCurve(untouched, 0, 0, empty, 0); }, typeid(RangeError),
           where, "Start pixel outside the matrix"},
      },
      [&] { EXPECT_EQ(untouched.getNumVertices(), 0); });
}

TEST(Thresholding, TwiceAreaIsExactForLargeCoordinates) {
  // The coordinates of ±60000 keep each difference within an int. Only the cross product leaves
  // the 32-bit range.
  const detail::PixelStep a{60000, -60000};
  const detail::PixelStep b{-60000, 60000};
  const detail::PixelStep p{60000, 60000};
  // (b - a) = (-120000, 120000), (p - a) = (0, 120000).
  EXPECT_EQ(detail::twiceArea(a, b, p), -14400000000LL);
  // Swapping the last two points reverses the turn and so flips the sign.
  EXPECT_EQ(detail::twiceArea(a, p, b), 14400000000LL);
}

// The section editor's recipe on a dark disc: binarise dark as foreground,
// keep the outlines, start on the middle row and trace.
TEST(Thresholding, ATracedDiscHasTheDiscsAreaPerimeterAndOrientation) {
  const double radius = 40.0;
  const int size = 101;
  // An off-grid centre of 50.3 keeps pixel distances from tying exactly with the radius.
  const double centre = 50.3;
  PixelMatrix<int> m(size, size);
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j)
      m(i, j) = std::hypot(i - centre, j - centre) <= radius ? 30 : 200;
  Thresholding<int> t;
  t.setThreshold(100);
  // The dark disc, at 30, is below 100 and becomes foreground 255. The bright background, at 200,
  // becomes 0.
  t.setForegroundIsAbove(false);
  t.apply(m);
  t.contours(m);
  // This is the leftmost outline pixel on row 50, so its left neighbour is background. That
  // differs from the ring start that failed to close.
  int start = 0;
  while (m(50, start) != 255) ++start;
  Curve<int> curve(2, 0, 0, 0, false);
  ASSERT_TRUE(t.extractCurve(curve, 50, start, m, 0));

  // The outline runs through the centres of the boundary pixels, about half
  // a pixel inside the disc's edge.
  Curve<double> outline(2, curve.getNumVertices(), 0, 0, false);
  for (int n = 0; n < curve.getNumVertices(); ++n) {
    // Component 0 holds the row and component 1 the column, as in the Curve<int>.
    outline[n][0] = curve[n][0];
    outline[n][1] = curve[n][1];
  }
  const double inner = radius - 0.5;
  EXPECT_GT(outline.twiceArea(0, 1), 0.0) << "counter-clockwise on screen";
  // The area may differ by a half-pixel band around the circumference, about 126 square pixels
  // against roughly 4778. The length may be 6% off, because the outline is a chain of horizontal,
  // vertical and diagonal steps.
  EXPECT_NEAR(outline.twiceArea(0, 1) / 2, M_PI * inner * inner, 2 * M_PI * radius * 0.5);
  EXPECT_NEAR(outline.length(), 2 * M_PI * inner, 0.06 * 2 * M_PI * inner);
}

}  // namespace
