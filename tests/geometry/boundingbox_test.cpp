// BoundingBox<T> and Shape<T>::boundingBox(): corners, queries, union,
// margins, grid snapping and the corner list.
#include "geometry/boundingbox.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <vector>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/valueerror.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

template <class T>
class BoundingBoxTest : public ::testing::Test {};
TYPED_TEST_SUITE(BoundingBoxTest, ShapeElementTypes);

// Builds a box straight from two literal coordinate lists, so a test can give corners in any order
// and of any sizes.
template <class T>
BoundingBox<T> box(const std::vector<T>& vertex1, const std::vector<T>& vertex2) {
  return BoundingBox<T>(vec(vertex1), vec(vertex2));
}

// Compares the stored corners exactly as held, not their sorted minima and maxima, so it shows
// whether a call reordered or moved them.
template <class T>
void expectCorners(const BoundingBox<T>& b, const std::vector<T>& vertex1,
                   const std::vector<T>& vertex2) {
  EXPECT_EQ(elements(b.getVertex1()), vertex1);
  EXPECT_EQ(elements(b.getVertex2()), vertex2);
}

TYPED_TEST(BoundingBoxTest, EmptyBox) {
  using T = TypeParam;
  // A default box has no vertices: it is not valid, yet it counts every point as contained and any
  // non-empty list as touching it. Its widths, centre and cell counts all come back empty.
  BoundingBox<T> empty;
  EXPECT_FALSE(empty.isValid());
  EXPECT_TRUE(empty.contains(vec<T>({5, -5})));
  EXPECT_TRUE(empty.containsAny(makeList<T>({{1, 2}})));
  EXPECT_FALSE(empty.containsAny(makeList<T>({})));
  EXPECT_EQ(empty.widths().getSize(), 0);
  EXPECT_EQ(empty.cog().getSize(), 0);
  EXPECT_EQ(empty.adjustToResolution(T(1)).getSize(), 0);
  const Vertices<T> corners = empty.vertices();
  ASSERT_EQ(corners.getSize(), 1);
  EXPECT_EQ(corners[0].getSize(), 0);

  EXPECT_TRUE(box<T>({1}, {1}).isValid());
  // Corners of different sizes make the box invalid, while a one-dimensional box whose corners
  // coincide is still valid.
  EXPECT_FALSE(box<T>({1, 2}, {1}).isValid());
}

TYPED_TEST(BoundingBoxTest, UnorderedCornersAndRectify) {
  using T = TypeParam;
  // The corners are stored in the wrong order on both axes; min, max and width still pick the
  // smaller and larger value per axis, and only rectify rewrites the stored corners.
  BoundingBox<T> b = box<T>({2, 5}, {0, 1});
  EXPECT_EQ(b.min(0), T(0));
  EXPECT_EQ(b.max(0), T(2));
  EXPECT_EQ(b.min(1), T(1));
  EXPECT_EQ(b.max(1), T(5));
  EXPECT_EQ(b.width(1), T(4));
  EXPECT_EQ(elements(b.widths()), (std::vector<T>{2, 4}));
  b.rectify();
  expectCorners<T>(b, {0, 1}, {2, 5});
  // setVertex2 takes a vector of another size without complaint, here 3 against vertex1's 2.
  b.setVertex2(vec<T>({3, 6, 9}));
  EXPECT_EQ(b.getVertex2().getSize(), 3);
}

TYPED_TEST(BoundingBoxTest, ContainsIncludesTheBoundary) {
  using T = TypeParam;
  const BoundingBox<T> b = box<T>({0, 0}, {4, 2});
  // Points on each face and each corner count as inside, so the test on each axis is min <= x <=
  // max.
  const struct {
    std::vector<T> point;
    bool inside;
  } cases[] = {
      {{2, 1}, true},  {{0, 1}, true},   {{4, 2}, true},  {{0, 0}, true},
      {{5, 1}, false}, {{2, -1}, false}, {{2, 3}, false}, {{-1, -1}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(b.contains(vec(c.point)), c.inside) << c.point[0] << ", " << c.point[1];
  EXPECT_TRUE(b.containsAny(makeList<T>({{9, 9}, {-3, 0}, {4, 0}})));
  EXPECT_FALSE(b.containsAny(makeList<T>({{9, 9}, {-3, 0}})));
}

TYPED_TEST(BoundingBoxTest, MergeHoldsBothBoxes) {
  using T = TypeParam;
  const BoundingBox<T> a = box<T>({0, 0}, {1, 1});
  const BoundingBox<T> b = box<T>({2, -1}, {3, 0});
  expectCorners<T>(a.merge(b), {0, -1}, {3, 1});
  expectCorners<T>(b.merge(a), {0, -1}, {3, 1});
  // Merging with a default box gives back the other box unchanged, in either order.
  expectCorners<T>(BoundingBox<T>().merge(b), {2, -1}, {3, 0});
  expectCorners<T>(b.merge(BoundingBox<T>()), {2, -1}, {3, 0});
  // A box at the origin is not empty: merging it pulls the origin in.
  expectCorners<T>(box<T>({0, 0, 0}, {0, 0, 0}).merge(box<T>({1, 2, 3}, {4, 5, 6})), {0, 0, 0},
                   {4, 5, 6});
}

TYPED_TEST(BoundingBoxTest, CogAndDiagonal) {
  using T = TypeParam;
  const BoundingBox<T> b = box<T>({0, 0}, {3, 5});
  if constexpr (std::is_integral_v<T>) {
    EXPECT_EQ(elements(b.cog()), (std::vector<T>{1, 2}));
    EXPECT_EQ(elements(box<T>({-3}, {0}).cog()), (std::vector<T>{-1})) << "truncates toward zero";
    expectError<TypeError>([&] { b.diagonal(); }, "int Vector<int>::distance(const Vector&) const",
                           "Method not available for type 'int'");
  } else {
    EXPECT_EQ(elements(b.cog()), (std::vector<T>{T(1.5), T(2.5)}));
    EXPECT_EQ(box<T>({0, 0}, {3, 4}).diagonal(), T(5));
    expectError<SizeError>(
        [&] {
          box<T>({0, 0}, {3}).diagonal();
        },
        "T Vector<T>::sdistance(const Vector&) const", "The two vectors have different sizes");
  }
  expectError<SizeError>(
      [&] {
        box<T>({0, 0}, {3}).cog();
      },
      "Vector Vector<T>::operator+(const Vector&) const", "Incompatible vector dimensions");
}

TYPED_TEST(BoundingBoxTest, ExpandByMargins) {
  using T = TypeParam;
  BoundingBox<T> b = box<T>({0, 0}, {2, 2});
  // A scalar margin is taken off every coordinate of vertex1 and added to every coordinate of
  // vertex2. For the vector form, {-1,-1} - {1,-2} gives {-2,1} and {3,3} + {1,-2} gives {4,1}.
  b.expand(T(1));
  expectCorners<T>(b, {-1, -1}, {3, 3});
  b.expand(vec<T>({1, -2}));
  expectCorners<T>(b, {-2, 1}, {4, 1});

  // vertex2 of another size is found after vertex1 has moved.
  BoundingBox<T> uneven = box<T>({0, 0}, {2});
  // vertex1 has two coordinates and the margin one, so the subtraction fails first and neither
  // corner changes.
  expectError<SizeError>([&] { uneven.expand(vec<T>({1})); },
                         "void Vector<T>::operator-=(const Vector&)",
                         "Incompatible vector dimensions");
  expectCorners<T>(uneven, {0, 0}, {2});
  // Here vertex1 -= {1,1} succeeds and gives {-1,-1} before vertex2 += {1,1} fails, so the box is
  // left half expanded.
  expectError<SizeError>(
      [&] {
        uneven.expand(vec<T>({1, 1}));
      },
      "void Vector<T>::operator+=(const Vector&)", "Incompatible vector dimensions");
  expectCorners<T>(uneven, {-1, -1}, {2});
}

TYPED_TEST(BoundingBoxTest, AdjustToResolution) {
  using T = TypeParam;
  // Each axis gets ceil(width / resolution) cells, and the surplus is split between the two ends.
  // For width 10 and resolution 4 that is 3 cells covering 12, so each corner moves out by 1, to
  // -1 and 11. A zero width gives 0 cells and no change.
  const struct {
    std::vector<T> vertex1, vertex2;
    T resolution;
    std::vector<int> cells;
    std::vector<T> adjusted1, adjusted2;
  } cases[] = {
      {{0, 0}, {10, 10}, 4, {3, 3}, {-1, -1}, {11, 11}},
      {{0, 0}, {10, 10}, 5, {2, 2}, {0, 0}, {10, 10}},
      {{3, 0}, {3, 8}, 2, {0, 4}, {3, 0}, {3, 8}},
      {{-7, 2}, {-1, 2}, 1, {6, 0}, {-7, 2}, {-1, 2}},
  };
  for (const auto& c : cases) {
    BoundingBox<T> b = box(c.vertex1, c.vertex2);
    EXPECT_EQ(elements(b.adjustToResolution(c.resolution)), c.cells);
    expectCorners(b, c.adjusted1, c.adjusted2);
  }
  // A margin of 1.5: int truncates the corners -1.5 and 10.5 toward zero.
  BoundingBox<T> odd = box<T>({0}, {9});
  EXPECT_EQ(elements(odd.adjustToResolution(T(4))), (std::vector<int>{3}));
  if constexpr (std::is_integral_v<T>)
    expectCorners<T>(odd, {-1}, {10});
  else
    expectCorners<T>(odd, {T(-1.5)}, {T(10.5)});
}

TYPED_TEST(BoundingBoxTest, AdjustToResolutionRefusesBadInput) {
  using T = TypeParam;
  const char* const where = "Vector<int> BoundingBox<T>::adjustToResolution(T)";
  BoundingBox<T> b = box<T>({0, 0}, {10, 10});
  // A zero, negative or NaN resolution is refused before any cell is counted.
  std::vector<T> resolutions{T(0), T(-2)};
  if constexpr (!std::is_integral_v<T>) resolutions.push_back(std::numeric_limits<T>::quiet_NaN());
  for (const T r : resolutions)
    expectError<ValueError>([&] { b.adjustToResolution(r); }, where, "Resolution must be positive");

  // Axis 0 would snap; axis 1 has too many cells, so nothing moves.
  BoundingBox<T> wide;
  if constexpr (std::is_integral_v<T>)
    wide = box<T>({1, std::numeric_limits<int>::min()}, {2, std::numeric_limits<int>::max()});
  else
    wide = box<T>({1, 0}, {2, T(1e10)});
  expectError<RangeError>([&] { wide.adjustToResolution(T(2)); }, where, "Too many cells");
  EXPECT_EQ(wide.getVertex1()[0], T(1));
  EXPECT_EQ(wide.getVertex2()[0], T(2));
  if constexpr (!std::is_integral_v<T>) {
    // An infinite or NaN width is reported as too many cells, not as a bad value.
    BoundingBox<T> unbounded = box<T>({0}, {std::numeric_limits<T>::infinity()});
    expectError<RangeError>([&] { unbounded.adjustToResolution(T(1)); }, where, "Too many cells");
    BoundingBox<T> undefined = box<T>({0}, {std::numeric_limits<T>::quiet_NaN()});
    expectError<RangeError>([&] { undefined.adjustToResolution(T(1)); }, where, "Too many cells");
  }
}

TYPED_TEST(BoundingBoxTest, CornerList) {
  using T = TypeParam;
  // A three-dimensional box has 2^3 = 8 corners. Corner 0 takes every coordinate from vertex2 and
  // corner 7 takes every coordinate from vertex1.
  const Vertices<T> corners = box<T>({0, 0, 0}, {1, 2, 3}).vertices();
  ASSERT_EQ(corners.getSize(), 8);
  EXPECT_EQ(corners.getSpace(), 3);
  EXPECT_EQ(elements(corners[0]), (std::vector<T>{1, 2, 3}));
  EXPECT_EQ(elements(corners[7]), (std::vector<T>{0, 0, 0}));
  std::set<std::vector<T>> distinct;
  for (int i = 0; i < 8; ++i) distinct.insert(elements(corners[i]));
  EXPECT_EQ(distinct.size(), 8u);

  const Vertices<T> square = box<T>({0, 0}, {5, 7}).vertices();
  // In two dimensions, bit k of the corner number picks vertex1 on axis k: corner 1 is {0,7} and
  // corner 2 is {5,0}.
  EXPECT_EQ(walk(square), (Points<T>{{5, 7}, {0, 7}, {5, 0}, {0, 0}}));

  // Thirty-one axes would need 2^31 corners, which is refused whatever the coordinates are.
  Vector<T> many(31);
  many.setZeros();
  expectError<RangeError>([&] { BoundingBox<T>(many, many).vertices(); },
                          "Vertices<T> BoundingBox<T>::vertices() const", "Too many corners");
}

TYPED_TEST(BoundingBoxTest, BoxOfAShape) {
  using T = TypeParam;
  // A shape with no vertices but a space of 3 gives a valid box at the origin, while space 0 gives
  // corners of size 0.
  expectCorners<T>(makeList<T>({}, 3).boundingBox(), {0, 0, 0}, {0, 0, 0});
  EXPECT_TRUE(makeList<T>({}, 3).boundingBox().isValid());
  EXPECT_EQ(makeList<T>({}, 0).boundingBox().getVertex1().getSize(), 0);
  expectCorners<T>(makeList<T>({{4, -2}}).boundingBox(), {4, -2}, {4, -2});
  // Empty levels are passed over.
  expectCorners<T>(makeStack<T>({{}, {{1, 5}, {3, 2}}, {}, {{-1, 4}}}, 2).boundingBox(), {-1, 2},
                   {3, 5});

  // The appended vertex has one coordinate against the list's two, so building the box fails on
  // the size mismatch.
  Vertices<T> shortVertex = makeList<T>({{1, 1}});
  shortVertex.append(vec<T>({2}));
  expectError<SizeError>([&] { shortVertex.boundingBox(); },
                         "BoundingBox<T> Shape<T>::boundingBox() const",
                         "Incompatible vector dimensions");
}

// The box of a random shape holds every vertex, and every face touches one.
TYPED_TEST(BoundingBoxTest, BoxOfARandomShapeIsTight) {
  using T = TypeParam;
  // A fixed seed keeps the shape the same on every run.
  std::mt19937 rng(7);
  Vertices<T> list = randomPointList<T>(rng, 50, 3, -1000, 1000, Coordinates::Whole);
  // Whole numbers divided by 8 stay exact in floating point, so the exact equality checks below
  // still hold.
  if constexpr (!std::is_integral_v<T>) list /= T(8);
  const Points<T> points = walk(list);
  const BoundingBox<T> b = list.boundingBox();
  for (const auto& p : points) EXPECT_TRUE(b.contains(vec(p)));
  for (int k = 0; k < 3; ++k) {
    bool lowerTouched = false;
    bool upperTouched = false;
    for (const auto& p : points) {
      // Exact equality is enough because each bound is a copy of some vertex coordinate, not a
      // computed value.
      lowerTouched = lowerTouched || p[k] == b.getVertex1()[k];
      upperTouched = upperTouched || p[k] == b.getVertex2()[k];
    }
    EXPECT_TRUE(lowerTouched && upperTouched) << "axis " << k;
  }
}

TEST(BoundingBoxFloat, NotANumberNeverReplacesABound) {
  // NaN coordinates are passed over, so x spans -2 to 1 and y spans 1 to 3, using only the defined
  // values.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Vertices<float> list = makeList<float>({{1, 1}, {nan, 3}, {-2, nan}});
  expectCorners<float>(list.boundingBox(), {-2, 1}, {1, 3});
}

}  // namespace
