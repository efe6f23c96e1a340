// Point-list matching: closest pairs, nearest-vertex maps, cyclic
// alignment and the mean axial direction.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/programerror.h"
#include "foundation/sizeerror.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

template <class T>
class Matching : public ::testing::Test {};
TYPED_TEST_SUITE(Matching, ShapeElementTypes);

template <class T>
class FloatingMatching : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingMatching, FloatingElementTypes);

// Both (0, 1) and (1, 0) pair vertices at squared distance 0; the expected (0, 1) is the pair with
// the smaller position in a.
TYPED_TEST(Matching, ClosestPointsTakesTheFirstNearestPair) {
  const Vertices<TypeParam> a = makeList<TypeParam>({{0, 0}, {5, 0}});
  const Vertices<TypeParam> b = makeList<TypeParam>({{5, 0}, {0, 0}});
  int i = -1;
  int j = -1;
  a.closestPoints(b, i, j);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 1);

  // Brute force with the same tie rule; the larger lists (with many equal
  // distances on a small grid) go through the k-d tree search.
  struct Case {
    int n;
    int m;
    int range;
    unsigned seed;
  };
  for (const Case& c : {Case{40, 30, 50, 7}, Case{150, 90, 4, 9}, Case{90, 150, 60, 11}}) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::mt19937 engine(c.seed);
    const Vertices<TypeParam> p =
        randomPointList<TypeParam>(engine, c.n, 3, -c.range, c.range, Coordinates::Whole);
    const Vertices<TypeParam> q =
        randomPointList<TypeParam>(engine, c.m, 3, -c.range, c.range, Coordinates::Whole);
    p.closestPoints(q, i, j);
    // Seeding with the pair (0, 0) and replacing only on a strictly smaller distance keeps the
    // first nearest pair in the order of x, then y: the tie rule closestPoints must follow.
    TypeParam best = p[0].sdistance(q[0]);
    int bi = 0;
    int bj = 0;
    for (int x = 0; x < c.n; ++x)
      for (int y = 0; y < c.m; ++y)
        if (p[x].sdistance(q[y]) < best) {
          best = p[x].sdistance(q[y]);
          bi = x;
          bj = y;
        }
    EXPECT_EQ(std::make_pair(i, j), std::make_pair(bi, bj));
  }

  // The message tells which side is empty, so each order is checked separately.
  const Vertices<TypeParam> empty(2, 0, 0, 0);
  expectErrorWhat<SizeError>([&] { a.closestPoints(empty, i, j); },
                             "The other shape contains no vertex");
  expectErrorWhat<SizeError>([&] { empty.closestPoints(a, i, j); },
                             "This shape contains no vertex");
}

// (0, 1) is at distance 1 from both b[0] and b[1], and (4, 0) from both b[2] and b[3]; the smaller
// positions 0 and 2 win. (9, 9) is at 164, 128, 89 and 125 from b's vertices, so b[2] wins
// outright.
TYPED_TEST(Matching, ClosestPointMapTakesTheSmallestPositionOnTies) {
  const Vertices<TypeParam> a = makeList<TypeParam>({{0, 1}, {4, 0}, {9, 9}});
  const Vertices<TypeParam> b = makeList<TypeParam>({{-1, 1}, {1, 1}, {4, 1}, {4, -1}});
  EXPECT_EQ(elements(a.closestPointMap(b)), (std::vector<int>{0, 2, 2}));
  EXPECT_EQ(Vertices<TypeParam>(2, 0, 0, 0).closestPointMap(b).getSize(), 0);
  expectErrorWhat<SizeError>([&] { a.closestPointMap(Vertices<TypeParam>(2, 0, 0, 0)); },
                             "The other shape contains no vertex");
}

// shifted begins with a[2], so the shift is 2; after match, a lists its vertices in shifted's
// order.
TYPED_TEST(Matching, FindMatchFindsTheCyclicShift) {
  Vertices<TypeParam> a = makeList<TypeParam>({{3, 1}, {-1, 2}, {-2, -2}, {2, -3}});
  const Vertices<TypeParam> shifted = makeList<TypeParam>({{-2, -2}, {2, -3}, {3, 1}, {-1, 2}});
  EXPECT_EQ(a.findMatch(a), 0);
  EXPECT_EQ(a.findMatch(shifted), 2);
  a.match(shifted);
  EXPECT_EQ(walk(a), walk(shifted));

  // With one vertex, no vertices or five vertices on each side, the shift is 0.
  EXPECT_EQ(makeList<TypeParam>({{1, 1}}).findMatch(makeList<TypeParam>({{2, 2}})), 0);
  EXPECT_EQ(Vertices<TypeParam>(2, 0, 0, 0).findMatch(Vertices<TypeParam>(2, 0, 0, 0)), 0);
  EXPECT_EQ(Vertices<TypeParam>(2, 5, 0, 0).findMatch(Vertices<TypeParam>(2, 5, 0, 0)), 0);

  // The size check fails inside findMatch, and a keeps the order the earlier match gave it.
  const Vertices<TypeParam> three = makeList<TypeParam>({{1, 0}, {0, 1}, {1, 1}});
  expectError<SizeError>([&] { a.match(three); },
                         "int Vertices<T>::findMatch(const Vertices&) const", "Size mismatch");
  EXPECT_EQ(walk(a), walk(shifted));
}

TEST(MatchingInt, FindMatchSumsDoNotOverflow) {
  // Each dot product is 2e9; four of them exceed int.
  const Vertices<int> a = makeList<int>({{44721, 0}, {0, 44721}, {-44721, 0}, {0, -44721}});
  // b begins with a[1]. At shift 1 all four products are 44721² = 1999967841, which fits in an
  // int, but their sum, about 8e9, does not. Every other shift sums to 0 or less.
  Vertices<int> b = makeList<int>({{0, 44721}, {-44721, 0}, {0, -44721}, {44721, 0}});
  EXPECT_EQ(a.findMatch(b), 1);
}

// Opposite vertices share one axis, and perpendicular axes of equal weight cancel to (0, 0). With
// lengths 2 and 1 as weights, a residue of length 1/3 remains along the longer axis; unweighted,
// the two axes cancel.
TYPED_TEST(FloatingMatching, MeanDirectionOfAxes) {
  using T = TypeParam;
  const Vector<T> origin = vec<T>({0, 0});
  struct Case {
    Points<T> points;
    bool weighted;
    std::vector<T> expected;
  };
  const Case cases[] = {
      {{{1, 0}, {-1, 0}}, false, {1, 0}},
      {{{1, 0}, {0, 1}}, false, {0, 0}},
      {{{2, 0}, {0, 1}}, true, {T(1) / 3, 0}},
      {{{2, 0}, {0, 1}}, false, {0, 0}},
      // A vertex at the centre has no direction and is left out.
      {{{0, 0}, {3, 3}}, true, {T(0.70710678), T(0.70710678)}},
  };
  for (const Case& c : cases)
    expectNear(elements(makeList<T>(c.points).meanDirection(origin, c.weighted)), c.expected, 1e-5);

  // With no vertex, or only the centre, there is no direction, and every coordinate is NaN.
  const Vector<T> empty = Vertices<T>(2, 0, 0, 0).meanDirection(origin, true);
  EXPECT_TRUE(std::isnan(empty[0]) && std::isnan(empty[1]));
  const Vector<T> onlyCentre = makeList<T>({{0, 0}}).meanDirection(origin, false);
  EXPECT_TRUE(std::isnan(onlyCentre[0]));
  expectNear(elements(makeList<T>({{1, 1}, {3, 1}}).meanDirection(false)), std::vector<T>{1, 0},
             1e-5);
  // Only the plane is supported; a vertex in 3-space raises a ProgramError.
  expectError<ProgramError>(
      [&] {
        makeList<T>({{1, 1, 1}}).meanDirection(origin, true);
      },
      "Vector<T> Vertices<T>::meanDirectionVector(...) const", "Space dimension is not 2");
}

// For int elements both overloads return an empty vector instead of a direction. Only the overload
// without a centre still reports an empty shape.
TEST(MatchingInt, MeanDirectionIsEmpty) {
  EXPECT_EQ(makeList<int>({{1, 0}}).meanDirection(vec<int>({0, 0}), true).getSize(), 0);
  EXPECT_EQ(makeList<int>({{1, 0}}).meanDirection(true).getSize(), 0);
  expectErrorWhat<SizeError>([] { Vertices<int>(2, 0, 0, 0).meanDirection(true); },
                             "This shape contains no vertex");
}

// Each map vertex is the (level, position) in b of the nearest vertex. 0 is at distance 1 from b's
// 1 on both levels 1 and 2, and takes level 1, position 1. 10 goes to 9 at (1, 0), and 4 to 5 at
// (2, 0).
TYPED_TEST(Matching, StackMapShapedLikeThisStack) {
  const VertexStack<TypeParam> a = makeStack<TypeParam>({{{0}, {10}}, {{4}}}, 1);
  // The other stack's level 0 is empty: the search starts at its first vertex.
  const VertexStack<TypeParam> b = makeStack<TypeParam>({{}, {{9}, {1}}, {{5}, {1}}}, 1);
  const VertexStack<int> map = a.closestPointMap(b);
  EXPECT_EQ(map.getHeight(), 2);
  EXPECT_EQ(map.getServer()->getSize(), 3);
  EXPECT_EQ(entries(map[0]), (std::vector<int>{0, 1}));
  EXPECT_EQ(entries(map[1]), (std::vector<int>{2}));
  EXPECT_EQ(walk(map), (Points<int>{{1, 1}, {1, 0}, {2, 0}}));

  // An empty stack gives a map of height 0, but a b whose only level is empty has no vertex and
  // raises an error.
  EXPECT_EQ(VertexStack<TypeParam>().closestPointMap(b).getHeight(), 0);
  const VertexStack<TypeParam> empty = makeStack<TypeParam>({{}}, 1);
  expectErrorWhat<SizeError>([&] { a.closestPointMap(empty); },
                             "The other shape contains no vertex");
}

}  // namespace
