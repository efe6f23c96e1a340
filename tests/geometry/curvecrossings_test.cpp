// Curve<T> crossings: intersection and self-intersection tests, the edge
// numbers of crossings, splitting at them and joining two curves.
#include <gtest/gtest.h>

#include <typeinfo>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "shapetesting.h"
#include "support/typelists.h"

namespace {

template <class T>
class CurveCrossings : public ::testing::Test {};
// Each typed test below runs once for every type in RepresentativeShapeTypes, as TypeParam.
TYPED_TEST_SUITE(CurveCrossings, RepresentativeShapeTypes);

// The closed square of side 10 with its edge midpoints, from (0, 0).
template <class T>
Points<T> octagonSquare() {
  // Vertex k runs to vertex k + 1, so edge k starts at vertex k and edge 7 is the closing edge
  // from (0, 5) back to (0, 0); the expected edge numbers below are read against this numbering.
  return {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
}

// A curve and whether it crosses what a test holds it against.
template <class T>
struct CrossingCase {
  const char* name;
  Points<T> points;
  // Passed as makeCurve's flag: true builds an open curve, false a closed one whose last vertex
  // joins vertex 0.
  bool open;
  // The answer the test expects from the crossing check.
  bool crosses;
};

template <class T>
Curve<T> cutLine() {
  // The vertical line x = 7 meets octagonSquare's bottom at (7, 0) on edge 1, from (5, 0) to (10,
  // 0), and its top at (7, 10) on edge 4, from (10, 10) to (5, 10).
  return makeCurve<T>({{7, -1}, {7, 11}}, true);
}

TYPED_TEST(CurveCrossings, SelfIntersection) {
  using T = TypeParam;
  using Case = CrossingCase<T>;
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, false},
      {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false, true},
      {"Z, open", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, true, false},
      {"Z, closed", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, false, true},
      {"triangle", {{0, 0}, {10, 0}, {3, 7}}, false, false},
      {"open, back to its start", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true, true},
      {"repeated vertex at a corner", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, false, true},
      {"repeated vertex between parallel edges",
       {{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}},
       false,
       false},
      {"two vertices", {{0, 0}, {10, 0}}, false, false},
  };
  // In the two "Z" rows only the closing edge, from (10, 10) to (0, 0), crosses the diagonal, at
  // (5, 5); a closed curve of two vertices is expected to have no crossing.
  for (const Case& c : cases)
    EXPECT_EQ(makeCurve(c.points, c.open).selfIntersects(0, 1), c.crosses) << c.name;
}

TYPED_TEST(CurveCrossings, IntersectionOfTwoCurves) {
  using T = TypeParam;
  const Curve<T> square = makeCurve<T>({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
  using Case = CrossingCase<T>;
  const Case cases[] = {
      {"crossing line", {{7, -1}, {7, 11}}, true, true},
      {"sharing one end point", {{10, 10}, {20, 20}}, true, true},
      {"crossing only the closing edge", {{-1, 5}, {1, 5}}, true, true},
      {"overlapping an edge, no other contact", {{2, 0}, {8, 0}}, true, false},
      {"inside, apart", {{2, 2}, {8, 2}, {8, 8}}, false, false},
      {"no edge", {{5, 0}}, false, false},
  };
  for (const Case& c : cases) {
    const Curve<T> other = makeCurve(c.points, c.open);
    // Each case is checked both ways round, so intersects must give the same answer whichever
    // curve it is called on.
    EXPECT_EQ(square.intersects(other, 0, 1), c.crosses) << c.name;
    EXPECT_EQ(other.intersects(square, 0, 1), c.crosses) << c.name;
  }
  // Every edge meets its neighbours at their shared vertex.
  EXPECT_TRUE(square.intersects(square, 0, 1));
}

TYPED_TEST(CurveCrossings, EdgeNumbersOfTheCrossings) {
  using T = TypeParam;
  const Curve<T> square = makeCurve(octagonSquare<T>(), false);
  // Edge numbers come back in increasing order and a repeat is kept; the line at y = 5 passes
  // through vertex 3 at (10, 5) and vertex 7 at (0, 5), giving edges 2 and 3 and edges 6 and 7.
  EXPECT_EQ(square.intersectionIndexes(cutLine<T>(), 0, 1), (std::vector<int>{1, 4}));
  // Through the vertex (10, 5): both edges meeting there.
  EXPECT_EQ(square.intersectionIndexes(makeCurve<T>({{0, 5}, {20, 5}}, true), 0, 1),
            (std::vector<int>{2, 3, 6, 7}));
  // A vertex of the other curve on an edge is met by both its edges.
  EXPECT_EQ(square.intersectionIndexes(makeCurve<T>({{2, -3}, {2, 0}, {3, -3}}, true), 0, 1),
            (std::vector<int>{0, 0}));
  // A segment that never reaches the square gives an empty list.
  EXPECT_TRUE(square.intersectionIndexes(makeCurve<T>({{20, 20}, {30, 30}}, true), 0, 1).empty());
}

TYPED_TEST(CurveCrossings, SplittingAtAStraightCut) {
  using T = TypeParam;
  const Curve<T> square = makeCurve(octagonSquare<T>(), false);
  // A pair of edge numbers (a, b) cuts at vertices, not at the crossing points: the piece takes
  // vertices a to b + 1, here 1 to 5, and the rest keeps vertices 0 to a and b + 1 onward, here 0,
  // 1, 5, 6, 7.
  const std::vector<Curve<T>> parts = square.split(cutLine<T>(), 0, 1);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(walk(parts[0]), (Points<T>{{0, 0}, {5, 0}, {5, 10}, {0, 10}, {0, 5}}));
  EXPECT_EQ(walk(parts[1]), (Points<T>{{5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}}));
  for (const Curve<T>& part : parts) {
    EXPECT_TRUE(part.isClosed());
    // Each part gets its own vertex server that no other shape holds, so changing a part leaves
    // the source alone.
    EXPECT_NE(part.getServer(), square.getServer());
    EXPECT_EQ(part.getServer()->getRefs(), 1);
  }
  // Splitting an open curve from the list directly keeps both parts open.
  const std::vector<Curve<T>> open = makeCurve(octagonSquare<T>(), true).split({1, 4});
  EXPECT_TRUE(open[0].isOpen() && open[1].isOpen());
}

// A cut across the closing edge ends its piece at vertex 0.
TYPED_TEST(CurveCrossings, SplittingAcrossTheClosingEdge) {
  using T = TypeParam;
  Curve<T> square = makeCurve(octagonSquare<T>(), false);
  // With the origin at 2, vertex 0 is (10, 0); the bottom crossing moves from edge 1 to the
  // closing edge 7 and the top one from edge 4 to edge 2.
  square.setOrigin(2);
  const std::vector<int> crossings = square.intersectionIndexes(cutLine<T>(), 0, 1);
  EXPECT_EQ(crossings, (std::vector<int>{2, 7}));
  // For the pair (2, 7) the piece runs from vertex 2 to vertex 8, which wraps to vertex 0, and the
  // rest keeps only vertices 0 to 2.
  const std::vector<Curve<T>> parts = square.split(crossings);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(walk(parts[0]), (Points<T>{{10, 0}, {10, 5}, {10, 10}}));
  EXPECT_EQ(walk(parts[1]),
            (Points<T>{{10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}, {5, 0}, {10, 0}}));
}

TYPED_TEST(CurveCrossings, SplittingListsWithoutPieces) {
  using T = TypeParam;
  const Curve<T> square = makeCurve(octagonSquare<T>(), false);
  struct Case {
    const char* name;
    std::vector<int> crossings;
    Points<T> remainder;
    std::size_t parts;
  };
  // Entries are taken in pairs: an unpaired last entry is passed over, and a pair of equal numbers
  // cuts no piece. For {0, 1, 6} the pair (0, 1) makes a piece of vertices 0 to 2 and drops vertex
  // 1 from the rest.
  const Case cases[] = {
      {"empty", {}, octagonSquare<T>(), 1},
      {"one entry", {3}, octagonSquare<T>(), 1},
      {"one edge met twice", {3, 3}, octagonSquare<T>(), 1},
      {"unpaired last entry",
       {0, 1, 6},
       {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Curve<T>> parts = square.split(c.crossings);
    ASSERT_EQ(parts.size(), c.parts);
    EXPECT_EQ(walk(parts[0]), c.remainder);
    // Even a remainder equal to the source is on a new server.
    EXPECT_NE(parts[0].getServer(), square.getServer());
  }
  // Pairs that share an edge number cut next to each other.
  const std::vector<Curve<T>> parts = square.split({1, 2, 2, 4});
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(walk(parts[0]), (Points<T>{{0, 0}, {5, 0}, {5, 10}, {0, 10}, {0, 5}}));
  EXPECT_EQ(walk(parts[1]), (Points<T>{{5, 0}, {10, 0}, {10, 5}}));
  EXPECT_EQ(walk(parts[2]), (Points<T>{{10, 0}, {10, 5}, {10, 10}, {5, 10}}));
}

TYPED_TEST(CurveCrossings, SplittingRefusesListsItCannotFollow) {
  using T = TypeParam;
  const Curve<T> open = makeCurve(octagonSquare<T>(), true);
  const char* const where = "std::vector<Curve<T>> Curve<T>::split(const std::vector<int>&) const";
  // The list is captured by value because the returned case, and its lambda, outlive this call,
  // while curve stays a reference to one of this test's curves.
  const auto refuse = [&](const char* label, const Curve<T>& curve, std::vector<int> list) {
    return ErrorCase{label, [&curve, list] { (void)curve.split(list); }, typeid(UsageError), where,
                     "Invalid crossing list"};
  };
  const Curve<T> closed = makeCurve(octagonSquare<T>(), false);
  // A closed curve of space 2 with no vertices, hence no edge for any entry to name.
  const Curve<T> empty(2, 0, 0, 0, false);
  // The open curve of eight vertices has edges 0 to 6 only, the closed one edges 0 to 7.
  expectErrors({
      refuse("decreasing", open, {4, 1}),
      refuse("negative", open, {-1, 2}),
      refuse("the closing edge of an open curve", open, {1, 7}),
      refuse("past the closing edge", closed, {1, 8}),
      refuse("no edge at all", empty, {0, 0}),
  });
}

TYPED_TEST(CurveCrossings, JoiningBridgesTheClosestVertices) {
  using T = TypeParam;
  const Curve<T> left = makeCurve<T>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false);
  const Curve<T> right = makeCurve<T>({{3, 0}, {4, 0}, {4, 1}, {3, 1}}, true);
  // The squares' vertices (1, 0) and (3, 0) lie 2 apart; the walk leaves left after its vertex 1,
  // goes round all of right, open though it is, back to its vertex 0, and returns to (1, 0) before
  // going on through left.
  const Curve<T> joined = left.join(right);
  EXPECT_TRUE(joined.isClosed());
  // The joined curve is closed and on a new server.
  EXPECT_NE(joined.getServer(), left.getServer());
  EXPECT_EQ(
      walk(joined),
      (Points<T>{{0, 0}, {1, 0}, {3, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 0}, {1, 0}, {1, 1}, {0, 1}}));
  const char* const where = "Curve<T> Curve<T>::join(const Curve<T>&) const";
  const Curve<T> empty(2, 0, 0, 0, false);
  // An empty curve on either side raises the same SizeError from join.
  expectErrors({
      {"empty other", [&] { (void)left.join(empty); }, typeid(SizeError), where,
       "This shape contains no vertex"},
      {"empty this", [&] { (void)empty.join(left); }, typeid(SizeError), where,
       "This shape contains no vertex"},
  });
}

}  // namespace
