// Curve<T>: the open flag, copies and assignment, the edge cursor and its
// neighbourhood tests, the text body, and the measures and point queries.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <sstream>
#include <typeinfo>
#include <utility>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "geometry/edge.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

// The seed is printed through SCOPED_TRACE, so a failing random polygon can be rebuilt.
constexpr unsigned kCurveSeed = 20240917;

template <class T>
class CurveModel : public ::testing::Test {};
TYPED_TEST_SUITE(CurveModel, RepresentativeShapeTypes);

template <class T>
class CurveMeasures : public ::testing::Test {};
// Only floating types are used here, because length and the other real-valued measures throw for
// int.
TYPED_TEST_SUITE(CurveMeasures, FloatingElementTypes);

template <class T>
class CurvePlanar : public ::testing::Test {};
TYPED_TEST_SUITE(CurvePlanar, ShapeElementTypes);

template <class T>
Points<T> unitSquare() {
  return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}

// The ends of every edge the cursor yields, as curve positions (found by
// server index), with the edge numbers.
template <class T>
std::vector<std::pair<int, int>> walkEdges(const Curve<T>& curve, std::vector<int>* numbers) {
  // Turns a server index back into a position by searching the curve, giving -1 when no vertex of
  // the curve uses it.
  const auto positionOf = [&curve](int index) {
    for (int k = 0; k < curve.getSize(); ++k)
      if (curve.getIndex(k) == index) return k;
    return -1;
  };
  std::vector<std::pair<int, int>> edges;
  // The cursor is done once current() is null. Every edge it yields must share the curve's server
  // and be an open curve of two vertices.
  for (typename Curve<T>::__ConcreteEdgeIterator it(curve); it.current() != nullptr; it++) {
    const Edge<T>& e = *it.current();
    EXPECT_EQ(e.getServer(), curve.getServer());
    EXPECT_TRUE(e.isOpen());
    edges.emplace_back(positionOf(e.getIndex(0)), positionOf(e.getIndex(1)));
    if (numbers != nullptr) numbers->push_back(it.edgeNumber());
  }
  return edges;
}

// --- Model ---

TYPED_TEST(CurveModel, DefaultAndSizedConstruction) {
  // A default curve is closed, has no vertices and no space, and its iterator starts with no edge.
  const Curve<TypeParam> empty;
  EXPECT_TRUE(empty.isClosed());
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.getSpace(), 0);
  EXPECT_EQ(empty.getShapeType(), ShapeType::ClosedCurve);
  EXPECT_EQ(empty.edgeIterator()->current(), nullptr);

  // The arguments give a space of 3 and 4 vertices, and the curve is open; the test expects every
  // coordinate to start at zero.
  Curve<TypeParam> open(3, 4, 0, 0, true);
  EXPECT_TRUE(open.isOpen());
  EXPECT_EQ(open.getShapeType(), ShapeType::OpenCurve);
  EXPECT_EQ(walk(open), (Points<TypeParam>(4, {0, 0, 0})));
  open.setOpen(false);
  EXPECT_EQ(open.getShapeType(), ShapeType::ClosedCurve);
  EXPECT_EQ(open.getSize(), 4);

  // A negative vertex count and a negative space both fail with the same message.
  expectErrors({
      {"negative size", [] { Curve<TypeParam>(2, -1, 0, 0, false); }, typeid(SizeError),
       "Curve<T>::Curve(int, int, int, int, bool)", "Invalid size"},
      {"negative space", [] { Curve<TypeParam>(-2, 1, 0, 0, false); }, typeid(SizeError),
       "Curve<T>::Curve(int, int, int, int, bool)", "Invalid size"},
  });
}

// A copy uses the same server, so writes through it show in the original. The order of vertices is
// its own, so reversing the copy leaves the original's order alone, and the name is not copied.
TYPED_TEST(CurveModel, CopiesShareCoordinatesButNotOrderOrName) {
  Curve<TypeParam> first = makeCurve<TypeParam>({{1, 1}, {2, 2}, {3, 3}}, true);
  first.setName("outline");
  Curve<TypeParam> copy(first);
  EXPECT_TRUE(copy.isOpen());
  EXPECT_EQ(copy.getName(), "");
  EXPECT_EQ(copy.getServer(), first.getServer());
  copy[0][0] = 9;
  EXPECT_EQ(first[0][0], 9);
  copy.reverse();
  EXPECT_EQ(walk(first), (Points<TypeParam>{{9, 1}, {2, 2}, {3, 3}}));

  // clone yields a Curve that keeps the open flag and shares the server.
  const std::unique_ptr<Shape<TypeParam>> clone = first.clone();
  EXPECT_NE(dynamic_cast<Curve<TypeParam>*>(clone.get()), nullptr);
  EXPECT_EQ(clone->getShapeType(), ShapeType::OpenCurve);
  EXPECT_EQ(clone->getServer(), first.getServer());

  const Curve<TypeParam> fromList(makeList<TypeParam>({{5, 5}}), true);
  EXPECT_TRUE(fromList.isOpen());
}

// Assignment takes the open flag and the server from the source but keeps the target's own name.
TYPED_TEST(CurveModel, AssignmentTakesTheFlagAndRefusesOtherKinds) {
  Curve<TypeParam> target = makeCurve<TypeParam>({{1, 1}, {2, 2}}, false);
  target.setName("kept");
  const Curve<TypeParam> open = makeCurve<TypeParam>({{7, 7}}, true);
  target = open;
  EXPECT_TRUE(target.isOpen());
  EXPECT_EQ(target.getServer(), open.getServer());
  EXPECT_EQ(target.getName(), "kept");

  // Through the base class too, the kind is checked and nothing changes.
  const Vertices<TypeParam> list = makeList<TypeParam>({{3, 3}});
  Shape<TypeParam>& shape = target;
  EXPECT_THROW(shape = list, std::bad_cast);
  EXPECT_THROW(target = list, std::bad_cast);
  EXPECT_TRUE(target.isOpen());
  EXPECT_EQ(walk(target), (Points<TypeParam>{{7, 7}}));
}

// --- Edge cursor ---

TYPED_TEST(CurveModel, EdgeCursorWalksConsecutivePairsThenTheClosingEdge) {
  using Edges = std::vector<std::pair<int, int>>;
  struct Case {
    int vertices;
    bool open;
    Edges edges;
  };
  // A closed curve of two vertices has the edge both ways, while one vertex or none gives no edge
  // at all.
  const Case cases[] = {
      {4, true, {{0, 1}, {1, 2}, {2, 3}}},
      {4, false, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
      {2, false, {{0, 1}, {1, 0}}},
      {2, true, {{0, 1}}},
      {1, false, {}},
      {1, true, {}},
      {0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vertices << (c.open ? " open" : " closed"));
    Curve<TypeParam> curve(1, c.vertices, 0, 0, c.open);
    // Entries that differ from positions, so that the edge's entries are
    // seen to be the curve's.
    curve.reverse();
    std::vector<int> numbers;
    EXPECT_EQ(walkEdges(curve, &numbers), c.edges);
    // Edge numbers start at 0 and go up by one for each edge.
    for (std::size_t k = 0; k < numbers.size(); ++k) EXPECT_EQ(numbers[k], static_cast<int>(k));
  }
}

TYPED_TEST(CurveModel, EdgeCursorRewindsAndViewsTheCurvesVertices) {
  Curve<TypeParam> curve = makeCurve<TypeParam>({{0, 0}, {1, 0}, {1, 1}}, false);
  // An extra increment past the end keeps current() null, and rewind starts the walk again from
  // edge 0.
  std::unique_ptr<ConcreteEdgeIterator<TypeParam>> it = curve.edgeIterator();
  const Shape<TypeParam>& shape = curve;
  EXPECT_NE(shape.edgeIterator()->current(), nullptr);
  while (it->current() != nullptr) (*it)++;
  (*it)++;
  EXPECT_EQ(it->current(), nullptr);
  it->rewind();
  ASSERT_NE(it->current(), nullptr);
  Edge<TypeParam>& e = *it->current();
  // The edge's vertex is the very object the curve holds, so writes through the edge change the
  // curve.
  EXPECT_EQ(&e[1], &curve[1]);
  e[1][0] = 5;
  EXPECT_EQ(curve[1][0], 5);
  // The closing edge is pending again after the rewind.
  int count = 0;
  for (; it->current() != nullptr; (*it)++) ++count;
  EXPECT_EQ(count, 3);
  // The edge's reference on the server ends with the walk.
  EXPECT_EQ(curve.getServer()->getRefs(), 1);
}

TYPED_TEST(CurveModel, NeighbourhoodOfEdges) {
  using Cursor = typename Curve<TypeParam>::__ConcreteEdgeIterator;
  // Returns a fresh cursor advanced to the given edge number.
  const auto at = [](const Curve<TypeParam>& curve, int number) {
    auto cursor = std::make_unique<Cursor>(curve);
    for (int k = 0; k < number; ++k) (*cursor)++;
    return cursor;
  };
  const Curve<TypeParam> closed(1, 5, 0, 0, false);
  const Curve<TypeParam> open(1, 5, 0, 0, true);
  // In a closed curve of five edges, edge 4 comes just before edge 0 because the numbers wrap. In
  // the open curve nothing wraps, so edges 3 and 0 are not adjacent. An edge is never adjacent to
  // itself.
  EXPECT_TRUE(at(closed, 4)->isPrevious(*at(closed, 0)));
  EXPECT_TRUE(at(closed, 0)->isNext(*at(closed, 4)));
  EXPECT_TRUE(at(closed, 4)->isAdjacent(*at(closed, 0)));
  EXPECT_TRUE(at(closed, 1)->isAdjacent(*at(closed, 2)));
  EXPECT_FALSE(at(closed, 1)->isAdjacent(*at(closed, 3)));
  EXPECT_FALSE(at(closed, 2)->isAdjacent(*at(closed, 2)));
  EXPECT_FALSE(at(open, 3)->isAdjacent(*at(open, 0)));
  EXPECT_TRUE(at(open, 2)->isPrevious(*at(open, 3)));

  // Identity, not equal contents.
  const Curve<TypeParam> twin(1, 5, 0, 0, false);
  // Two cursors compare equal only when they are on the same curve object at the same edge, so a
  // twin curve with equal vertices does not match. Comparing with a plain ConcreteEdgeIterator
  // throws bad_cast.
  EXPECT_TRUE(*at(closed, 2) == *at(closed, 2));
  EXPECT_TRUE(*at(closed, 2) != *at(twin, 2));
  EXPECT_FALSE(at(closed, 1)->isAdjacent(*at(twin, 2)));
  const ConcreteEdgeIterator<TypeParam> plain;
  EXPECT_THROW((void)(*at(closed, 0) == plain), std::bad_cast);
}

// --- Text body ---

TYPED_TEST(CurveModel, TheFlagTravelsThroughTheTypeCode) {
  for (const bool open : {false, true}) {
    const Curve<TypeParam> curve = makeCurve<TypeParam>({{1, 2}, {3, 4}}, open);
    std::stringstream text;
    curve.write(text);
    // The first header line carries 0 for a closed curve and 1 for an open one. read returns that
    // code and sets the flag from it, replacing the earlier vertices.
    EXPECT_EQ(text.str(), std::string(open ? "# 1" : "# 0") + "\n# 2\n# 2\n1 2\n3 4\n");
    Curve<TypeParam> read = makeCurve<TypeParam>({{9, 9}}, !open);
    EXPECT_EQ(read.read(text), open ? 1 : 0);
    EXPECT_EQ(read.isOpen(), open);
    EXPECT_EQ(walk(read), walk(curve));
  }
  // A header code other than 0 or 1 is still returned by read, and the curve is left closed.
  std::istringstream pointList("# 6\n# 1\n# 1\n4\n");
  Curve<TypeParam> curve = makeCurve<TypeParam>({{9}}, true);
  EXPECT_EQ(curve.read(pointList), 6);
  EXPECT_TRUE(curve.isClosed());
}

// --- Measures ---

// Known polygons: twice their area (shoelace with whole coordinates) and
// their perimeter.
TYPED_TEST(CurveMeasures, AreasAndLengthsOfKnownPolygons) {
  using T = TypeParam;
  struct Case {
    const char* name;
    Points<T> points;
    T twiceArea;
    T perimeter;
  };
  // The clockwise rectangle is 5 by 2, so twice its area is -20. The collinear points have edges
  // of √2, 2√2 and a closing edge of 3√2, giving 6√2 in all.
  const Case cases[] = {
      {"unit square", unitSquare<T>(), 2, 4},
      {"3-4-5 triangle", {{0, 0}, {4, 0}, {4, 3}}, 12, 12},
      {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, 12, 14},
      {"clockwise rectangle, offset", {{10, 10}, {10, 12}, {15, 12}, {15, 10}}, -20, 14},
      {"all on one line", {{0, 0}, {1, 1}, {3, 3}}, 0, T(6 * std::sqrt(2.0L))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Curve<T> closed = makeCurve(c.points, false);
    EXPECT_EQ(closed.twiceArea(0, 1), c.twiceArea);
    // Swapping the two axes mirrors the polygon and so flips the sign of the area.
    EXPECT_EQ(closed.twiceArea(1, 0), -c.twiceArea);
    EXPECT_EQ(closed.isClockwise(0, 1), c.twiceArea < 0);
    EXPECT_NEAR(double(closed.length()), double(c.perimeter), 1e-5);
    // The open form has no area and no closing edge.
    const Curve<T> open = makeCurve(c.points, true);
    EXPECT_EQ(open.twiceArea(0, 1), 0);
    EXPECT_FALSE(open.isClockwise(0, 1));
    // The open form drops only the closing edge from last vertex to first, which is 0 when those
    // two points coincide.
    const T closing = c.points.front() == c.points.back()
                          ? T(0)
                          : vec(c.points.back()).distance(vec(c.points.front()));
    EXPECT_NEAR(double(open.length()), double(c.perimeter - closing), 1e-5);
  }
  // The area is planar, the length uses every coordinate.
  const Curve<T> skew = makeCurve<T>({{0, 0, 0}, {1, 0, 1}, {1, 1, 2}}, false);
  // On axes 0 and 1 the points are (0,0), (1,0), (1,1), and on axes 0 and 2 they are (0,0), (1,1),
  // (1,2). Both give a shoelace sum of 1. The length uses all three coordinates: √2 + √2 + √6.
  EXPECT_EQ(skew.twiceArea(0, 1), 1);
  EXPECT_EQ(skew.twiceArea(0, 2), 1);
  EXPECT_NEAR(double(skew.length()), 2 * std::sqrt(2.0) + std::sqrt(6.0), 1e-5);
  EXPECT_EQ(makeCurve<T>({{1, 1}}, false).length(), 0);
  EXPECT_EQ(Curve<T>().length(), 0);
}

TYPED_TEST(CurvePlanar, OrientationIsSetByReversing) {
  using T = TypeParam;
  // setClockwise reverses the vertex order only when the current orientation differs, so the
  // second call with true changes nothing.
  Curve<T> square = makeCurve(unitSquare<T>(), false);
  square.setClockwise(true, 0, 1);
  EXPECT_EQ(walk(square), (Points<T>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
  EXPECT_TRUE(square.isClockwise(0, 1));
  square.setClockwise(true, 0, 1);
  EXPECT_EQ(walk(square), (Points<T>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
  square.setClockwise(false, 0, 1);
  EXPECT_EQ(walk(square), unitSquare<T>());

  // The points lie on one line, so the area is zero and neither call reorders them.
  Curve<T> line = makeCurve<T>({{0, 0}, {1, 1}, {2, 2}}, false);
  line.setClockwise(true, 0, 1);
  line.setClockwise(false, 0, 1);
  EXPECT_EQ(walk(line), (Points<T>{{0, 0}, {1, 1}, {2, 2}}));
}

// Products of pixel coordinates beyond 46 341 do not fit in 32 bits.
TEST(CurveIntArea, LargeContoursKeepTheirSign) {
  // 60000² = 3.6e9 already exceeds INT_MAX. twiceArea saturates to INT_MAX or INT_MIN according to
  // the sign, and isClockwise, setClockwise and contains still give the right answers.
  const int low = 40000;
  const int high = 100000;
  Curve<int> square = makeCurve<int>({{low, low}, {high, low}, {high, high}, {low, high}}, false);
  EXPECT_FALSE(square.isClockwise(0, 1));
  square.setClockwise(false, 0, 1);
  EXPECT_EQ(square[0][0], low);
  EXPECT_EQ(square[1][0], high);
  // 2 * 60000^2 exceeds int: the sign survives the saturation.
  EXPECT_EQ(square.twiceArea(0, 1), INT_MAX);
  square.reverse();
  EXPECT_TRUE(square.isClockwise(0, 1));
  EXPECT_EQ(square.twiceArea(0, 1), INT_MIN);
  EXPECT_TRUE(square.contains(vec<int>({70000, 70000}), 0, 1));
  EXPECT_FALSE(square.contains(vec<int>({30000, 70000}), 0, 1));
}

TEST(CurveIntMeasures, RealValuedMeasuresAreRefused) {
  // Every real-valued measure on an int curve throws a TypeError, including the length of a closed
  // curve with one vertex. An open curve with one vertex has no edge and returns 0, and twiceArea
  // stays available.
  const Curve<int> closed = makeCurve<int>({{0, 0}, {2, 0}, {2, 2}}, false);
  const Curve<int> open = makeCurve<int>({{0, 0}, {2, 0}}, true);
  Vector<int> point(2u);
  const char* const what = "Method not available for type 'int'";
  expectErrors({
      {"closed length", [&] { (void)closed.length(); }, typeid(TypeError),
       "int Vector<int>::distance(const Vector&) const", what},
      {"one-vertex closed length",
       [] {
         (void)makeCurve<int>({{3, 3}}, false).length();
       },
       typeid(TypeError), std::nullopt, what},
      {"open length", [&] { (void)open.length(); }, typeid(TypeError), std::nullopt, what},
      {"closest point",
       [&] {
         closed.closestPoint(vec<int>({1, 1}), point);
       },
       typeid(TypeError), "int Vector<int>::distance(const Vector&) const", what},
      {"normals", [&] { (void)open.normals(0, 1); }, typeid(TypeError),
       "void Vector<int>::normalize()", what},
  });
  EXPECT_EQ(makeCurve<int>({{3, 3}}, true).length(), 0);
  EXPECT_EQ(closed.twiceArea(0, 1), 4);
}

// --- Point queries ---

// The winding number of a closed polygon around p, from the angles its
// edges sweep (in long double).
template <class T>
int windingNumber(const Curve<T>& curve, const Vector<T>& p) {
  // Adds up the signed angle each edge sweeps as seen from p, atan2 of the cross and dot products.
  // The total divided by 2π is rounded to the number of turns.
  long double sweep = 0;
  const int n = curve.getSize();
  for (int k = 0; k < n; ++k) {
    const Vector<T>& a = curve[k];
    const Vector<T>& b = curve[(k + 1) % n];
    const long double ax = a[0] - p[0], ay = a[1] - p[1];
    const long double bx = b[0] - p[0], by = b[1] - p[1];
    sweep += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
  }
  return static_cast<int>(std::lround(sweep / (2 * 3.141592653589793238L)));
}

// Random polygons, self-crossing ones included: a point is inside exactly
// when the polygon winds around it an odd number of times.
TYPED_TEST(CurveMeasures, PointTestAgreesWithTheWindingNumber) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kCurveSeed);
  std::mt19937 engine(kCurveSeed);
  int inside = 0;
  for (int polygon = 0; polygon < 40; ++polygon) {
    // Polygon sizes cycle through 3 to 11 vertices.
    const int n = 3 + polygon % 9;
    const Curve<T> curve(randomPointList<T>(engine, n, 2, -10, 10, Coordinates::Real), false);
    // The open copy shares the vertices but never contains any point.
    const Curve<T> open(curve, true);
    for (int k = 0; k < 50; ++k) {
      const Vector<T> p = randomVector<T>(engine, 2, -12, 12, Coordinates::Real);
      const bool expected = windingNumber(curve, p) % 2 != 0;
      inside += expected;
      ASSERT_EQ(curve.contains(p, 0, 1), expected) << "polygon " << polygon << " point " << k;
      ASSERT_FALSE(open.contains(p, 0, 1));
    }
  }
  // Requires more than 100 inside points, so the random cases test more than the outside answer.
  EXPECT_GT(inside, 100);
}

// Boundary points: every vertex is inside; edges follow the half-open rule
// of the ray towards larger i (inside on the right and bottom edges).
TYPED_TEST(CurvePlanar, PointTestOnTheUnitSquare) {
  using T = TypeParam;
  // Doubled, so that the int instance sees the same midpoints.
  Points<T> points = unitSquare<T>();
  for (auto& p : points)
    for (T& x : p) x *= 2;
  const Curve<T> square = makeCurve(points, false);
  struct Case {
    std::vector<T> p;
    bool inside;
  };
  // The left edge midpoint (0,1) and the top midpoint (1,2) are outside, while the right midpoint
  // (2,1) and the bottom midpoint (1,0) are inside. All four corners are inside.
  for (const Case& c :
       {Case{{1, 1}, true}, Case{{4, 1}, false}, Case{{0, 1}, false}, Case{{2, 1}, true},
        Case{{1, 0}, true}, Case{{1, 2}, false}, Case{{0, 0}, true}, Case{{2, 0}, true},
        Case{{2, 2}, true}, Case{{0, 2}, true}, Case{{-1, 1}, false}, Case{{1, 3}, false}}) {
    EXPECT_EQ(square.contains(vec(c.p), 0, 1), c.inside) << c.p[0] << ", " << c.p[1];
    // Swapping the axes mirrors the square; the vertices stay inside.
    const bool corner = (c.p[0] == 0 || c.p[0] == 2) && (c.p[1] == 0 || c.p[1] == 2);
    if (corner) {
      EXPECT_TRUE(square.contains(vec(c.p), 1, 0));
    }
  }
  // An open curve contains nothing, not even its own vertex, and neither does a closed curve of
  // one vertex.
  EXPECT_FALSE(makeCurve(points, true).contains(vec(points[0]), 0, 1));
  EXPECT_FALSE(makeCurve<T>({{1, 1}}, false).contains(vec<T>({1, 1}), 0, 1));
}

// A curve lies inside another when all its vertices do and they do not
// cross; a curve far above, below or beyond is not inside.
TYPED_TEST(CurvePlanar, CurveInCurve) {
  using T = TypeParam;
  const Curve<T> square = makeCurve<T>({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
  const Curve<T> ell = makeCurve<T>({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, false);
  struct Case {
    const char* name;
    const Curve<T>& container;
    Points<T> other;
    bool inside;
  };
  // Having every vertex inside is not enough: the "touching from inside" case has vertices on the
  // left edge, which the half-open rule puts outside, and the last case has an edge crossing the
  // notch.
  const Case cases[] = {
      {"nested", square, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true},
      {"disjoint, above", square, {{2, 20}, {8, 20}, {8, 28}, {2, 28}}, false},
      {"disjoint, beyond", square, {{20, 2}, {28, 2}, {28, 8}, {20, 8}}, false},
      {"disjoint, left within the band", square, {{-8, 2}, {-2, 2}, {-2, 8}, {-8, 8}}, false},
      {"touching from inside", square, {{0, 2}, {8, 2}, {8, 8}, {0, 8}}, false},
      {"crossing", square, {{5, 5}, {15, 5}, {15, 8}, {5, 8}}, false},
      {"vertex level with a corner", square, {{5, 10}, {20, 10}, {20, 20}}, false},
      {"single inner point", square, {{3, 4}}, true},
      {"in one arm of an L", ell, {{1, 1}, {3, 1}, {1, 3}}, true},
      // The vertices lie in the arms, the hypotenuse crosses the notch.
      {"vertices inside, an edge outside", ell, {{2, 2}, {8, 2}, {2, 8}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.container.contains(makeCurve(c.other, false), 0, 1), c.inside) << c.name;
  // A curve with no vertices is never inside, and an open container holds nothing.
  EXPECT_FALSE(square.contains(Curve<T>(2, 0, 0, 0, false), 0, 1));
  EXPECT_FALSE(makeCurve<T>({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)
                   .contains(makeCurve<T>({{2, 2}}, false), 0, 1));
}

TYPED_TEST(CurveMeasures, ClosestPointTakesTheFirstNearestEdge) {
  using T = TypeParam;
  // (0.5, 0.5) is equally far from all four edges, and the bottom edge, the first one, wins. (-1,
  // 0.75) lands on the left edge, which is the closing edge.
  const Curve<T> square = makeCurve(unitSquare<T>(), false);
  Vector<T> result;
  square.closestPoint(vec<T>({T(0.5), T(-1)}), result);
  expectNear(elements(result), {T(0.5), T(0)});
  square.closestPoint(vec<T>({T(0.5), T(0.5)}), result);
  expectNear(elements(result), {T(0.5), T(0)});
  square.closestPoint(vec<T>({T(-1), T(0.75)}), result);
  expectNear(elements(result), {T(0), T(0.75)});
  // The point may be the result vector itself.
  Vector<T> moved = vec<T>({T(3), T(0.25)});
  square.closestPoint(moved, moved);
  expectNear(elements(moved), {T(1), T(0.25)});
  // A zero-length edge is a point, never a NaN.
  const Curve<T> repeated = makeCurve<T>({{0, 0}, {0, 0}, {1, 0}}, true);
  repeated.closestPoint(vec<T>({T(0.5), T(1)}), result);
  expectNear(elements(result), {T(0.5), T(0)});

  // A single vertex gives no edge, so the result vector is left as it was.
  Vector<T> untouched = vec<T>({7, 7});
  makeCurve<T>({{1, 1}}, false).closestPoint(vec<T>({0, 0}), untouched);
  EXPECT_EQ(elements(untouched), (std::vector<T>{7, 7}));
}

TYPED_TEST(CurveMeasures, NormalsPointIntoACounterClockwiseCurve) {
  using T = TypeParam;
  // h is √½, the coordinate of a unit diagonal. At each corner of the closed square the normal is
  // the inward bisector of its two edges. An open end uses its single edge, so (0,0) gets (0,1).
  // Opposite edges of a closed two-vertex curve cancel to zero.
  const T h = T(std::sqrt(0.5L));
  struct Case {
    const char* name;
    Curve<T> curve;
    Points<T> normals;
  };
  const Case cases[] = {
      {"closed square", makeCurve(unitSquare<T>(), false), {{h, h}, {-h, h}, {-h, -h}, {h, -h}}},
      {"open square", makeCurve(unitSquare<T>(), true), {{0, 1}, {-h, h}, {-h, -h}, {0, -1}}},
      {"closed two vertices", makeCurve<T>({{0, 0}, {1, 0}}, false), {{0, 0}, {0, 0}}},
      {"open two vertices", makeCurve<T>({{0, 0}, {0, 2}}, true), {{-1, 0}, {-1, 0}}},
      {"one vertex", makeCurve<T>({{4, 4}}, false), {{0, 0}}},
      {"3-D, on axes 2 and 0",
       makeCurve<T>({{0, 7, 0}, {1, 7, 0}, {1, 7, 1}}, true),
       {{-1, 0}, {-h, h}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 3-D case is read on axes 2 and 0, so its points become (0,0), (0,1) and (1,1). The
    // normals always have space 2.
    const bool axes20 = c.curve.getSpace() == 3;
    const Vertices<T> normals = c.curve.normals(axes20 ? 2 : 0, axes20 ? 0 : 1);
    EXPECT_EQ(normals.getSpace(), 2);
    const Points<T> actual = walk(normals);
    ASSERT_EQ(actual.size(), c.normals.size());
    for (std::size_t k = 0; k < actual.size(); ++k) expectNear(actual[k], c.normals[k]);
  }
}

TYPED_TEST(CurvePlanar, SignatureIsTheSquaredDistanceToTheCentre) {
  using T = TypeParam;
  // Each entry is the squared distance from a vertex to the centre of the vertices. For (1,2,3)
  // and (3,2,1) the centre is (2,2,2), so each distance is 1 + 0 + 1 = 2.
  const Vector<T> signature = makeCurve(unitSquare<T>(), true).signature();
  if constexpr (std::is_integral_v<T>) {
    // The centre (0.5, 0.5) truncates to (0, 0).
    EXPECT_EQ(elements(signature), (std::vector<T>{0, 1, 2, 1}));
  } else {
    EXPECT_EQ(elements(signature), (std::vector<T>{T(0.5), T(0.5), T(0.5), T(0.5)}));
  }
  EXPECT_EQ(elements(makeCurve<T>({{1, 2, 3}, {3, 2, 1}}, false).signature()),
            (std::vector<T>{2, 2}));
  // A curve with no vertices has no centre, and the error comes from cog.
  expectError<SizeError>([] { (void)Curve<T>(2, 0, 0, 0, false).signature(); },
                         "Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
}

}  // namespace
