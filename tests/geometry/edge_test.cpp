// Edge<T>: views on other shapes, the nearest point of a segment, the
// crossing with a plane and the projected segment and line tests.
#include "geometry/edge.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <typeinfo>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "shapetesting.h"
#include "support/typelists.h"

namespace {

// Tests Edge<T>, a two-vertex open shape that is either free on its own server or a view of two
// vertices of another shape, sharing that shape's server. The cases cover closestPoint, which
// returns the unclamped parameter along the segment while writing the clamped point, with int
// rounding the point and truncating the parameter. They also cover crossings with a plane, refused
// for int, and the segment and line tests projected onto two chosen axes. Those tests write their
// meeting point only on a meeting, and the test against a curve is checked in both directions.
// Most checks run as tables of named cases across every element type.
template <class T>
class EdgeTest : public ::testing::Test {};
TYPED_TEST_SUITE(EdgeTest, ShapeElementTypes);

template <class T>
class FloatingEdgeTest : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingEdgeTest, FloatingElementTypes);

// A free edge on its own server.
TYPED_TEST(EdgeTest, ConstructionAndViews) {
  using T = TypeParam;
  // A default edge is open and empty and has no server.
  const Edge<T> empty;
  EXPECT_TRUE(empty.isOpen());
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.getServer(), nullptr);

  // A free edge of space 3 starts as two vertices at the origin.
  const Edge<T> free(3);
  EXPECT_EQ(free.getShapeType(), ShapeType::OpenCurve);
  EXPECT_EQ(walk(free), (Points<T>{{0, 0, 0}, {0, 0, 0}}));

  Curve<T> curve = makeCurve<T>({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
  // A view of the curve's vertices 2 and 3.
  const Edge<T> view(curve, 2, 3);
  EXPECT_EQ(view.getServer(), curve.getServer());
  // Writing through the curve shows up in the view, because both read the same server.
  curve[2][1] = 5;
  EXPECT_EQ(view[0][1], 5);
  const Edge<T> copy(view);
  // A copy keeps the indices into the server.
  EXPECT_EQ(copy.getIndex(1), curve.getIndex(3));
  const std::unique_ptr<Shape<T>> clone = view.clone();
  // clone keeps the dynamic type Edge.
  EXPECT_NE(dynamic_cast<Edge<T>*>(clone.get()), nullptr);
  // One edge walk: (0, 1).
  int edges = 0;
  // An open edge of two vertices yields exactly one edge.
  for (typename Curve<T>::__ConcreteEdgeIterator it(view); it.current() != nullptr; it++) ++edges;
  EXPECT_EQ(edges, 1);

  const char* const where = "Edge<T>::Edge(const Vertices<T>&, int, int)";
  // Each failing construction must throw, and the closing check expects the server's reference
  // count at 4 whatever was attempted.
  expectErrors(
      {
          {"past the end", [&] { Edge<T>(curve, 1, 4); }, typeid(UsageError), where,
           "Index out of range"},
          {"negative", [&] { Edge<T>(curve, -1, 0); }, typeid(UsageError), where,
           "Index out of range"},
          {"negative space", [] { Edge<T>(-1); }, typeid(SizeError), std::nullopt, "Invalid size"},
      },
      [&] { EXPECT_EQ(curve.getServer()->getRefs(), 4); });
}

TYPED_TEST(FloatingEdgeTest, ClosestPointAndItsParameter) {
  using T = TypeParam;
  const Edge<T> e = makeEdge<T>({0, 0}, {2, 0});
  struct Case {
    std::vector<T> p;
    std::vector<T> point;
    T t;
  };
  // Along (2,0), with |e|^2 = 4: (1,5) gives t = 2/4 = 0.5; (-1,1) gives t = -0.5 with the point
  // clamped to (0,0); (3,0) gives t = 1.5 with the point clamped to (2,0).
  for (const Case& c : {Case{{1, 5}, {1, 0}, T(0.5)}, Case{{-1, 1}, {0, 0}, T(-0.5)},
                        Case{{3, 0}, {2, 0}, T(1.5)}, Case{{2, 7}, {2, 0}, T(1)}}) {
    Vector<T> out;
    EXPECT_EQ(e.closestPoint(vec(c.p), out), c.t);
    EXPECT_EQ(elements(out), c.point);
  }
  // A zero-length edge is its point, not a division by zero.
  Vector<T> out;
  // With both ends equal, the parameter is 0 and the point is that end.
  EXPECT_EQ(makeEdge<T>({1, 1}, {1, 1}).closestPoint(vec<T>({4, 5}), out), T(0));
  EXPECT_EQ(elements(out), (std::vector<T>{1, 1}));
  expectError<SizeError>(
      [&] {
        // A 3-coordinate point against a 2-D edge fails in the vector subtraction.
        e.closestPoint(vec<T>({1, 2, 3}), out);
      },
      "Vector<T> Vector<T>::operator-(const Vector&) const", "Incompatible vector dimensions");
  // After the throw, out keeps the value from the previous call.
  EXPECT_EQ(elements(out), (std::vector<T>{1, 1}));
}

// int edges place the foot on the segment, rounded, and return the
// truncated quotient.
TEST(IntEdge, ClosestPointRoundsTheFoot) {
  const Edge<int> e = makeEdge<int>({0, 0}, {2, 0});
  struct Case {
    std::vector<int> p;
    std::vector<int> point;
    int t;
  };
  // Dot products over |e|^2 = 4 truncate: 2/4 gives 0 with the foot (1,0); 10/4 gives 2 with the
  // point clamped to (2,0); -6/4 gives -1, toward zero, with the point clamped to (0,0).
  for (const Case& c : {Case{{1, 5}, {1, 0}, 0}, Case{{2, 1}, {2, 0}, 1}, Case{{5, 0}, {2, 0}, 2},
                        Case{{-3, 4}, {0, 0}, -1}}) {
    Vector<int> out;
    EXPECT_EQ(e.closestPoint(vec(c.p), out), c.t);
    EXPECT_EQ(elements(out), c.point);
  }
  Vector<int> out;
  makeEdge<int>({0, 0}, {10, 3}).closestPoint(vec<int>({3, 5}), out);
  // The foot is (45/109)(10, 3) = (4.13, 1.24).
  EXPECT_EQ(elements(out), (std::vector<int>{4, 1}));
  // A zero-length int edge gives 0 and its own point.
  EXPECT_EQ(makeEdge<int>({4, 4}, {4, 4}).closestPoint(vec<int>({0, 0}), out), 0);
  EXPECT_EQ(elements(out), (std::vector<int>{4, 4}));
  // Products of large pixel coordinates stay exact.
  makeEdge<int>({0, 0}, {100000, 100000}).closestPoint(vec<int>({100000, 0}), out);
  // The dot product here is 10^10, beyond 32-bit int, and the foot comes out at exactly half the
  // edge.
  EXPECT_EQ(elements(out), (std::vector<int>{50000, 50000}));
}

TYPED_TEST(FloatingEdgeTest, PlaneCrossing) {
  using T = TypeParam;
  // The plane is z = 1.
  const Vector<T> up = vec<T>({0, 0, 1});
  struct Case {
    std::vector<T> a, b;
    int result;
    std::optional<std::vector<T>> point;
  };
  // 1 means a crossing or an end on the plane, 0 means no meeting, and 2 means the segment lies in
  // the plane, reported at its first end; in the last case t = 1/4 gives (2.5, 3, 1).
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 2}, 1, std::vector<T>{0, 0, 1}},
      {{0, 0, 1}, {0, 0, 3}, 1, std::vector<T>{0, 0, 1}},
      {{0, 0, 3}, {0, 0, 1}, 1, std::vector<T>{0, 0, 1}},
      {{0, 0, 2}, {0, 0, 3}, 0, std::nullopt},
      {{0, 0, 1}, {5, 5, 1}, 2, std::vector<T>{0, 0, 1}},
      {{0, 0, 2}, {5, 5, 2}, 0, std::nullopt},
      {{2, 4, 0}, {4, 0, 4}, 1, std::vector<T>{T(2.5), 3, 1}},
  };
  for (const Case& c : cases) {
    // out starts as {9}, so a call that finds no meeting must leave it untouched.
    Vector<T> out = vec<T>({9});
    EXPECT_EQ(makeEdge(c.a, c.b).intersects(up, T(1), out), c.result);
    EXPECT_EQ(elements(out), c.point.value_or(std::vector<T>{9}));
  }
  Vector<T> out;
  expectErrorWhat<SizeError>(
      [&] {
        // A 1-coordinate normal against 3-D ends is a size error.
        makeEdge<T>({0, 0, 0}, {0, 0, 2}).intersects(vec<T>({1}), 1, out);
      },
      "The two vectors have different sizes");
}

TEST(IntEdge, PlaneCrossingIsRefused) {
  Vector<int> out = vec<int>({9});
  expectError<TypeError>(
      [&] {
        makeEdge<int>({0, 0, 0}, {0, 0, 2}).intersects(vec<int>({0, 0, 1}), 1, out);
      },
      "int Edge<int>::intersects(...)", "Method not available for type 'int'");
  // The refused call leaves out untouched.
  EXPECT_EQ(elements(out), (std::vector<int>{9}));
}

TYPED_TEST(EdgeTest, ProjectedSegmentsAndLines) {
  using T = TypeParam;
  struct Case {
    const char* name;
    std::vector<T> a, b, c, e;
    int i, j;
    bool segments;
    bool line;
    std::vector<T> point;
  };
  // The line test uses the segment of mine against the infinite line through other. A point is
  // given in the order of axes (i, j), so "axes swapped" reads (y, x) and meets at (2, 0).
  // Overlap, parallels and a zero-length edge all report no meeting.
  const Case cases[] = {
      {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, 0, 1, true, true, {1, 0}},
      {"sharing an end", {0, 0}, {2, 0}, {2, 0}, {3, 3}, 0, 1, true, true, {2, 0}},
      {"end on the interior", {0, 0}, {4, 0}, {2, 0}, {2, 5}, 0, 1, true, true, {2, 0}},
      {"collinear, overlapping", {0, 0}, {4, 0}, {2, 0}, {6, 0}, 0, 1, false, false, {}},
      {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, 0, 1, false, false, {}},
      {"zero length", {1, 0}, {1, 0}, {1, -1}, {1, 1}, 0, 1, false, false, {}},
      {"line reaches, segment does not", {0, 0}, {2, 0}, {1, 5}, {1, 6}, 0, 1, false, true, {1, 0}},
      {"line misses", {0, 0}, {2, 0}, {4, -1}, {4, 1}, 0, 1, false, false, {}},
      {"3-D on axes 0, 1", {0, 0, 0}, {2, 0, 0}, {1, -1, 5}, {1, 1, 9}, 0, 1, true, true, {1, 0}},
      {"3-D on axes 0, 2", {0, 0, 0}, {2, 0, 0}, {1, -1, 5}, {1, 1, 9}, 0, 2, false, true, {1, 0}},
      {"axes swapped", {0, 0}, {0, 4}, {-2, 2}, {2, 2}, 1, 0, true, true, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Edge<T> mine = makeEdge(c.a, c.b);
    const Edge<T> other = makeEdge(c.c, c.e);
    EXPECT_EQ(mine.projectionIntersects(other, c.i, c.j, nullptr), c.segments);
    EXPECT_EQ(mine.projectionIntersectsLine(other, c.i, c.j, nullptr), c.line);
    // out starts as three 7s, so any write shows.
    Vector<T> out = vec<T>({7, 7, 7});
    EXPECT_EQ(mine.projectionIntersects(other, c.i, c.j, &out), c.segments);
    // Written only on a meeting.
    const std::vector<T> unwritten{7, 7, 7};
    EXPECT_EQ(elements(out), c.segments ? c.point : unwritten);
    out = vec<T>({7, 7, 7});
    EXPECT_EQ(mine.projectionIntersectsLine(other, c.i, c.j, &out), c.line);
    EXPECT_EQ(elements(out), c.line ? c.point : unwritten);
  }
}

// An edge keeps the curve test beside its own plane test: the segment meets
// a curve when it meets one of its edges, closing edge included.
TYPED_TEST(EdgeTest, MeetsACurveAsACurveOfOneEdge) {
  using T = TypeParam;
  const Curve<T> square = makeCurve<T>({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false);
  struct Case {
    const char* name;
    std::vector<T> a, b;
    bool meets;
  };
  const Case cases[] = {
      {"across a side", {2, -1}, {2, 1}, true},
      {"across the closing side", {-1, 2}, {1, 2}, true},
      {"through a corner", {4, 4}, {6, 6}, true},
      {"inside", {1, 1}, {3, 3}, false},
      {"outside", {5, 0}, {5, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Edge<T> edge = makeEdge(c.a, c.b);
    // The test must agree in both directions, edge against curve and curve against edge.
    EXPECT_EQ(edge.intersects(square, 0, 1), c.meets);
    EXPECT_EQ(square.intersects(edge, 0, 1), c.meets);
  }
}

// Whole coordinates of a thousand times the 32-bit product limit still
// decide exactly.
TEST(IntEdge, ProjectedTestsStayExactForLargeCoordinates) {
  const int far = 1000000;
  const Edge<int> diagonal = makeEdge<int>({0, 0}, {far, far});
  EXPECT_TRUE(diagonal.projectionIntersects(makeEdge<int>({far, 0}, {0, far}), 0, 1, nullptr));
  // The other segment stops at (500001, 499999), one unit short of the diagonal, so it misses.
  EXPECT_FALSE(diagonal.projectionIntersects(makeEdge<int>({far, 0}, {far / 2 + 1, far / 2 - 1}), 0,
                                             1, nullptr));
  Vector<int> out;
  EXPECT_TRUE(
      diagonal.projectionIntersects(makeEdge<int>({far, 0}, {far / 2, far / 2}), 0, 1, &out));
  EXPECT_EQ(elements(out), (std::vector<int>{far / 2, far / 2}));
}

}  // namespace
