// Triangle<T>: views on meshes, the face normal, the inside test, the
// crossing with a segment and the nearest point of the face.
#include "geometry/triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <typeinfo>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

// A fixed seed makes the random trials repeat exactly. It is printed through SCOPED_TRACE when a
// trial fails.
constexpr unsigned kTriangleSeed = 20240918;

template <class T>
class FloatingTriangle : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingTriangle, FloatingElementTypes);

// A free triangle on its own server.
template <class T>
Triangle<T> face(const Points<T>& corners) {
  // The dimension is taken from the first corner, so all three corners must have the same size.
  Triangle<T> t(static_cast<int>(corners[0].size()));
  for (int k = 0; k < 3; ++k) t[k] = vec(corners[k]);
  return t;
}

template <class T>
Points<T> rightTriangle() {
  // A right triangle with legs of 2 in the plane z = 0, so the cross product of its edges is
  // (0,0,4).
  return {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
}

TEST(Triangle, ConstructionAndViews) {
  Vertices<double> mesh = makeList<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  mesh.reverse();
  // After the reverse, the mesh holds (1,1,0), (0,1,0), (1,0,0), (0,0,0). Indices 3, 2, 0
  // therefore select (0,0,0), (1,0,0), (1,1,0).
  const Triangle<double> view(mesh, 3, 2, 0);
  EXPECT_TRUE(view.isClosed());
  EXPECT_EQ(view.getShapeType(), ShapeType::ClosedCurve);
  EXPECT_EQ(walk(view), (Points<double>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  mesh[3][2] = 4;
  // The view shares the mesh's vertices, so a write to mesh vertex 3 shows through as the view's
  // corner 0.
  EXPECT_EQ(view[0][2], 4);
  EXPECT_NE(dynamic_cast<Triangle<double>*>(view.clone().get()), nullptr);
  EXPECT_EQ(Triangle<double>().getSize(), 0);
  EXPECT_TRUE(Triangle<double>().isClosed());
  // With four vertices, index 4 is out of range.
  expectError<UsageError>([&] { Triangle<double>(mesh, 0, 1, 4); },
                          "Triangle<T>::Triangle(const Vertices<T>&, int, int, int)",
                          "Index out of range");
}

TYPED_TEST(FloatingTriangle, NormalFollowsTheVertexOrder) {
  using T = TypeParam;
  // The plain normal is (b−a)×(c−a) = (2,0,0)×(0,2,0) = (0,0,4). Normalizing it gives (0,0,1).
  EXPECT_EQ(elements(face(rightTriangle<T>()).normal(false)), (std::vector<T>{0, 0, 4}));
  EXPECT_EQ(elements(face(rightTriangle<T>()).normal(true)), (std::vector<T>{0, 0, 1}));
  // Swapping b and c reverses the cross product, giving (0,0,−4).
  EXPECT_EQ(elements(face<T>({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}}).normal(false)),
            (std::vector<T>{0, 0, -4}));
  // Collinear corners give a zero cross product, and asking for a unit normal returns the zero
  // vector rather than failing.
  EXPECT_EQ(elements(face<T>({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}).normal(true)),
            (std::vector<T>{0, 0, 0}));
}

TYPED_TEST(FloatingTriangle, InsideTestInThePlaneOfTheFace) {
  using T = TypeParam;
  const Triangle<T> flat = face(rightTriangle<T>());
  struct Case {
    std::vector<T> p;
    bool inside;
  };
  // On the hypotenuse, a right-hand edge of the projection: inside.
  for (const Case& c : {Case{{T(0.5), T(0.5), 0}, true}, Case{{T(0.5), T(0.5), T(0.001)}, false},
                        Case{{3, 3, 0}, false}, Case{{0, 0, 0}, true}, Case{{1, 1, 0}, true},
                        Case{{1, 0, 0}, true}}) {
    // Raising the same point 0.001 off the plane makes it outside, so the test is not a projection
    // alone. Corners and points on edges count as inside.
    EXPECT_EQ(flat.contains(vec(c.p)), c.inside) << c.p[0] << ", " << c.p[1] << ", " << c.p[2];
  }
  // A face in the plane x = 5 is tested on the axes (1, 2).
  const Triangle<T> upright = face<T>({{5, 0, 0}, {5, 1, 0}, {5, 0, 1}});
  EXPECT_TRUE(upright.contains(vec<T>({5, T(0.25), T(0.25)})));
  // Projected onto (y, z), (0.75, 0.75) sums to 1.5, which lies beyond the hypotenuse y + z = 1.
  EXPECT_FALSE(upright.contains(vec<T>({5, T(0.75), T(0.75)})));
  EXPECT_FALSE(upright.contains(vec<T>({T(5.5), T(0.25), T(0.25)})));
  // With a unit normal the tolerance is a distance.
  const Vector<T> unit = flat.normal(true);
  // An offset of half epsilon along the unit normal stays within the tolerance.
  EXPECT_TRUE(flat.contains(vec<T>({T(0.5), T(0.5), T(Vector<T>::epsilon() / 2)}), unit));
}

TYPED_TEST(FloatingTriangle, SegmentCrossings) {
  using T = TypeParam;
  const Triangle<T> flat = face(rightTriangle<T>());
  struct Case {
    const char* name;
    std::vector<T> a, b;
    int result;
    std::vector<T> out;
  };
  // Results are 1 for a crossing through the interior, 2 for a crossing through a corner or an
  // edge or for a segment in the plane across an edge, and 0 otherwise. For a segment in the
  // plane, out is its first end point.
  const Case cases[] = {
      {"through the face", {T(0.5), T(0.5), -1}, {T(0.5), T(0.5), 1}, 1, {T(0.5), T(0.5), 0}},
      {"beside the face", {3, 3, -1}, {3, 3, 1}, 0, {3, 3, 0}},
      {"short of the plane", {T(0.5), T(0.5), 1}, {T(0.5), T(0.5), 2}, 0, {9}},
      {"through vertex a", {0, 0, -1}, {0, 0, 1}, 2, {0, 0, 0}},
      {"through the middle of ab", {1, 0, -1}, {1, 0, 1}, 2, {1, 0, 0}},
      {"in the plane, across an edge", {1, -1, 0}, {1, 1, 0}, 2, {1, -1, 0}},
      {"in the plane, outside", {3, 3, 0}, {4, 4, 0}, 0, {3, 3, 0}},
      {"in the plane, wholly inside",
       {T(0.25), T(0.25), 0},
       {T(0.5), T(0.25), 0},
       0,
       {T(0.25), T(0.25), 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // out starts as {9}, so a case that never writes to it, such as "short of the plane", keeps
    // that value.
    Vector<T> out = vec<T>({9});
    EXPECT_EQ(flat.intersects(makeEdge(c.a, c.b), out), c.result);
    EXPECT_EQ(elements(out), c.out);
  }
}

TYPED_TEST(FloatingTriangle, NearestPointOfKnownFaces) {
  using T = TypeParam;
  struct Case {
    const char* name;
    Points<T> corners;
    std::vector<T> p;
    std::vector<T> point;
    double distance;
  };
  const Points<T> unit = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Obtuse at b: p − b = (1,−0.5) projects onto bc = (1,1) at t = 0.5/2 = 0.25, giving (2.25,0.25)
  // at distance 0.75√2. On ac: t = (1.5−1)/10 = 0.05, giving (−0.15,0.05) at distance √1.225 ≈
  // 1.1068.
  const Case cases[] = {
      {"above the face", unit, {T(0.25), T(0.25), 1}, {T(0.25), T(0.25), 0}, 1},
      {"beyond a", unit, {-1, -1, 0}, {0, 0, 0}, std::sqrt(2.0)},
      {"beyond bc", unit, {2, 2, 0}, {T(0.5), T(0.5), 0}, 1.5 * std::sqrt(2.0)},
      {"obtuse at b",
       {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}},
       {3, T(-0.5), 0},
       {T(2.25), T(0.25), 0},
       0.75 * std::sqrt(2.0)},
      {"obtuse at a, on ac",
       {{0, 0, 0}, {1, 0, 0}, {-3, 1, 0}},
       {T(-0.5), -1, 0},
       {T(-0.15), T(0.05), 0},
       1.1068},
      // No plane: the nearest of its edges.
      {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {1, 1, 0}, {1, 0, 0}, 1},
      {"one point", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {2, 2, 5}, {2, 2, 2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector<T> out;
    const T distance = face(c.corners).closestPoint(vec(c.p), out);
    EXPECT_NEAR(double(distance), c.distance, 1e-4);
    expectNear(elements(out), c.point, 1e-5);
  }
}

// Random faces: the returned point lies on the face at the returned
// distance, and no point of a fine grid on the face is nearer.
TYPED_TEST(FloatingTriangle, NearestPointAgainstAGridOfTheFace) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kTriangleSeed);
  std::mt19937 engine(kTriangleSeed);
  const int steps = 40;
  for (int trial = 0; trial < 60; ++trial) {
    Triangle<T> t(3);
    for (int k = 0; k < 3; ++k) t[k] = randomVector<T>(engine, 3, -5, 5, Coordinates::Real);
    const Vector<T> p = randomVector<T>(engine, 3, -8, 8, Coordinates::Real);
    Vector<T> out;
    const double distance = double(t.closestPoint(p, out));
    ASSERT_NEAR(double(out.distance(p)), distance, 1e-5);
    const Vector<T> e0 = t[1] - t[0];
    const Vector<T> e1 = t[2] - t[0];
    // Grid points a + e0·i/40 + e1·j/40 with i + j ≤ 40 cover the whole face in barycentric steps
    // of 1/40.
    double nearest = 1e300;
    for (int i = 0; i <= steps; ++i) {
      for (int j = 0; i + j <= steps; ++j) {
        const Vector<T> q = t[0] + e0 * T(double(i) / steps) + e1 * T(double(j) / steps);
        nearest = std::min(nearest, double(q.distance(p)));
      }
    }
    // The returned distance may exceed no grid point's distance by more than the tolerance, so no
    // sampled point of the face is nearer.
    ASSERT_LE(distance, nearest + 1e-4) << "trial " << trial;
    // And the grid comes within its own spacing of the answer.
    ASSERT_LE(nearest - distance, 40.0 / steps) << "trial " << trial;
  }
}

TEST(IntTriangle, OnlyThePlainNormalIsOffered) {
  Triangle<int> t(3);
  t[0] = vec<int>({0, 0, 0});
  t[1] = vec<int>({2, 0, 0});
  t[2] = vec<int>({0, 2, 0});
  // Integer corners allow only the plain cross product. Each other member throws TypeError from
  // the first floating-only operation it reaches.
  EXPECT_EQ(elements(t.normal(false)), (std::vector<int>{0, 0, 4}));
  Vector<int> out;
  Edge<int> e(3);
  const char* const what = "Method not available for type 'int'";
  expectErrors({
      {"unit normal", [&] { (void)t.normal(true); }, typeid(TypeError),
       "void Vector<int>::normalize()", what},
      {"contains",
       [&] {
         (void)t.contains(vec<int>({0, 0, 0}));
       },
       typeid(TypeError), "int Vector<int>::epsilon()", what},
      {"intersects", [&] { (void)t.intersects(e, out); }, typeid(TypeError),
       "int Edge<int>::intersects(...)", what},
      {"closest point",
       [&] {
         (void)t.closestPoint(vec<int>({0, 0, 0}), out);
       },
       typeid(TypeError), "int Triangle<int>::closestPoint(...) const", what},
  });
}

TEST(Triangle, SizesMustAgree) {
  const Triangle<float> t = face<float>(rightTriangle<float>());
  Vector<float> out;
  expectErrors({
      {"2-D point",
       [&] {
         (void)t.contains(vec<float>({0, 0}));
       },
       typeid(SizeError), "Vector<T> Vector<T>::operator-(const Vector&) const",
       "Incompatible vector dimensions"},
      {"2-D face normal",
       [] {
         (void)face<float>({{0, 0}, {1, 0}, {0, 1}}).normal(false);
       },
       typeid(SizeError), std::nullopt, "At least one vector have a size different from 3"},
      {"2-D point, nearest",
       [&] {
         (void)t.closestPoint(vec<float>({0, 0}), out);
       },
       typeid(SizeError), std::nullopt, "Incompatible vector dimensions"},
  });
}

}  // namespace
