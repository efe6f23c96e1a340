// CurveStackTriangulation<T>: the open and closed tilings, their counts,
// start pairs, step rules and closings, the least-area tiling, and stacks
// whose levels stand on several servers.
#include "geometry/curvestacktriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "foundation/usageerror.h"
#include "meshtesting.h"
#include "support/coutcapture.h"
#include "support/typelists.h"

namespace {

using Triangles = std::vector<std::array<int, 3>>;

template <class T>
class Tiling : public ::testing::Test {};
TYPED_TEST_SUITE(Tiling, FloatingElementTypes);

template <class T>
Triangles tile(const CurveStack<T>& stack, int method) {
  CurveStackTriangulation<T> tiling(stack, method);
  return triangleList(tiling.getTriMesh());
}

// The square of side 2 at height z, counter-clockwise, n = 4.
template <class T>
Points<T> squareAt(T z) {
  return {{0, 0, z}, {2, 0, z}, {2, 2, z}, {0, 2, z}};
}

// How often each undirected edge between the numbered vertices a .. b - 1
// appears among the triangles.
std::map<std::pair<int, int>, int> edgeUses(const Triangles& triangles) {
  std::map<std::pair<int, int>, int> uses;
  for (const auto& t : triangles)
    for (int k = 0; k < 3; ++k) {
      const int a = t[k];
      const int b = t[(k + 1) % 3];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  return uses;
}

// Every edge of a closed contour of n vertices numbered from `first` lies
// on exactly one triangle.
void expectContourEdgesOnce(const Triangles& triangles, int first, int n) {
  const auto uses = edgeUses(triangles);
  for (int k = 0; k < n; ++k) {
    const int a = first + k;
    const int b = first + (k + 1) % n;
    const auto it = uses.find({std::min(a, b), std::max(a, b)});
    EXPECT_TRUE(it != uses.end() && it->second == 1) << "edge " << a << "-" << b;
  }
}

TYPED_TEST(Tiling, OpenStacks) {
  using T = TypeParam;
  EXPECT_EQ(tile(makeCurveStack<T>({squareAt<T>(0)}, false), 1).size(), 0u);
  const CurveStack<T> open = makeCurveStack<T>(
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 0, 1}, {1.5, 0, 1}, {3, 0, 1}}}, true);
  const Triangles triangles = tile(open, 1);
  ASSERT_EQ(triangles.size(), 5u);
  EXPECT_EQ(triangles[0][0], 4);
  EXPECT_EQ(triangles[0][1], 0);
  // Open stacks take open method 1 whatever the code.
  EXPECT_EQ(tile(open, 2), triangles);
  EXPECT_EQ(tile(open, 9), triangles);
  // A one-vertex polyline is a fan; two make nothing.
  EXPECT_EQ(tile(makeCurveStack<T>({{{0, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}}, true), 1),
            (Triangles{{1, 0, 2}, {2, 0, 3}}));
  EXPECT_EQ(tile(makeCurveStack<T>({{{0, 0, 0}}, {{0, 0, 1}}}, true), 1).size(), 0u);
}

TYPED_TEST(Tiling, ClosedPairsStepByTheirRules) {
  using T = TypeParam;
  const CurveStack<T> twins = makeCurveStack<T>({squareAt<T>(0), squareAt<T>(1)}, false);
  // L_m is vertex m, U_m vertex 4 + m; the start pair is (0, 0).
  EXPECT_EQ(
      tile(twins, 2),
      (Triangles{
          {4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6}, {6, 2, 3}, {6, 3, 7}, {3, 4, 7}, {3, 0, 4}}));
  EXPECT_EQ(
      tile(twins, 1),
      (Triangles{
          {4, 0, 5}, {5, 0, 1}, {5, 1, 6}, {6, 1, 2}, {6, 2, 7}, {7, 2, 3}, {3, 4, 7}, {3, 0, 4}}));
  // For counter-clockwise contours rising in z the faces point out.
  CurveStackTriangulation<T> tiling(twins, 1);
  const TriMesh<T>& mesh = tiling.getTriMesh();
  for (unsigned int t = 0; t < mesh.getNumTriangles(); ++t) {
    const Vector<T> n = mesh.triangle(t).normal(false);
    const Vector<T> centre =
        (mesh.triangle(t)[0] + mesh.triangle(t)[1] + mesh.triangle(t)[2]) / T(3);
    EXPECT_GT(n[0] * (centre[0] - 1) + n[1] * (centre[1] - 1), T(0)) << t;
  }
  // The least-area tiling runs the other way round.
  CurveStackTriangulation<T> least(twins, 4);
  for (unsigned int t = 0; t < least.getTriMesh().getNumTriangles(); ++t) {
    const Vector<T> n = least.getTriMesh().triangle(t).normal(false);
    const Vector<T> centre = least.getTriMesh().triangle(t)[0];
    EXPECT_LE(n[0] * (centre[0] - 1) + n[1] * (centre[1] - 1), T(0)) << t;
  }

  for (const int wrong : {0, 5})
    expectError<UsageError>(
        [&] { CurveStackTriangulation<T>(twins, wrong); },
        "void CurveStackTriangulation<T>::triangulateClosedCurveStack(const CurveStack<T>&)",
        "no such method");
}

TYPED_TEST(Tiling, EveryMethodUsesEveryContourEdgeOnce) {
  using T = TypeParam;
  const CurveStack<T> pair = makeCurveStack<T>(
      {circlePoints<T>(3, 4, 0), circlePoints<T>(7, 3, 1.5, 0.3, -0.2, 0.4)}, false);
  for (int method = 1; method <= 4; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    const Triangles triangles = tile(pair, method);
    EXPECT_EQ(triangles.size(), 10u);
    expectContourEdgesOnce(triangles, 0, 3);
    expectContourEdgesOnce(triangles, 3, 7);
  }
  // Two one-vertex contours: the two degenerate closing triangles.
  const CurveStack<T> points = makeCurveStack<T>({{{0, 0, 0}}, {{0, 0, 1}}}, false);
  for (int method = 1; method <= 3; ++method)
    EXPECT_EQ(tile(points, method), (Triangles{{0, 1, 1}, {0, 0, 1}}));
  // A contour of no vertex makes no triangle with its neighbours.
  CurveStack<T> gap = makeCurveStack<T>({squareAt<T>(0)}, false);
  gap.append(Curve<T>(3, 0, 0, 0, false));
  gap.append(makeCurve<T>(squareAt<T>(2), false));
  EXPECT_EQ(tile(gap, 2).size(), 0u);
}

TYPED_TEST(Tiling, StartPairTies) {
  using T = TypeParam;
  // Lower vertices 0 and 1 are equally near upper vertices 0 and 1.
  const CurveStack<T> tied = makeCurveStack<T>(
      {{{0, 0, 0}, {1, 0, 0}, {0.5, 5, 0}}, {{1, 0, 1}, {0, 0, 1}, {0.5, 5, 1}}}, false);
  // Methods 1 to 3 start at the lowest lower position (lower 0, upper 1),
  // method 4 at the lowest upper position (upper 0, lower 1).
  EXPECT_EQ(tile(tied, 1)[0][1], 0);
  EXPECT_EQ(tile(tied, 1)[0][0], 4);
  // Its walk ends at the start pair (upper 0 is vertex 3, lower 1 vertex
  // 1): the last triangle holds both.
  const std::array<int, 3> last = tile(tied, 4).back();
  EXPECT_NE(std::find(last.begin(), last.end(), 3), last.end());
  EXPECT_NE(std::find(last.begin(), last.end(), 1), last.end());
}

// Four times the area of the triangle (a, b, c).
template <class T>
double quadrupleArea(const TriMesh<T>& mesh, const std::array<int, 3>& t) {
  return 2 * static_cast<double>(
                 (mesh[t[1]] - mesh[t[0]]).vectorProduct(mesh[t[2]] - mesh[t[0]]).norm());
}

TYPED_TEST(Tiling, LeastAreaBeatsEveryOtherWalk) {
  using T = TypeParam;
  const CurveStack<T> pair = makeCurveStack<T>(
      {circlePoints<T>(4, 2, 0, 0, 0, 0.1), circlePoints<T>(5, 3, 1, 0.5, 0.2, 0.7)}, false);
  CurveStackTriangulation<T> tiling(pair, 4);
  const TriMesh<T>& mesh = tiling.getTriMesh();
  const Triangles best = triangleList(mesh);
  double bestArea = 0;
  for (const auto& t : best) bestArea += quadrupleArea(mesh, t);
  // Every walk from the same start pair forward once around both contours.
  // The tiling's last triangle is (upper, lower, the start vertex of one).
  const std::array<int, 3>& last = best.back();
  const int a0 = (last[2] >= 4 ? last[2] : last[0]) - 4;
  const int b0 = last[2] >= 4 ? last[1] : last[2];
  std::vector<int> choice(9, 0);
  for (int k = 5; k < 9; ++k) choice[k] = 1;  // 5 upper steps, 4 lower ones
  do {
    int a = 0;
    int b = 0;
    double area = 0;
    for (const int up : choice) {
      const int top = 4 + (a0 + a) % 5;
      const int bottom = (b0 + b) % 4;
      const int next = up != 0 ? 4 + (a0 + a + 1) % 5 : (b0 + b + 1) % 4;
      area += quadrupleArea(mesh, {top, bottom, next});
      (up != 0 ? a : b) += 1;
    }
    EXPECT_GE(area, bestArea - 1e-9 * bestArea);
  } while (std::next_permutation(choice.begin(), choice.end()));
}

TYPED_TEST(Tiling, ArcLengthRuleFansFromAPoint) {
  using T = TypeParam;
  // A point above a square: its length 0 keeps its fraction at 0.
  const CurveStack<T> pyramid = makeCurveStack<T>({squareAt<T>(0), {{1, 1, 1}}}, false);
  CurveStackTriangulation<T> tiling(pyramid, 2);
  const TriMesh<T>& mesh = tiling.getTriMesh();
  EXPECT_EQ(mesh.getNumTriangles(), 5u);
  const double lateral = 4 * 0.5 * 2 * std::sqrt(2.0);
  EXPECT_NEAR(static_cast<double>(mesh.area()), lateral, 1e-5);
  int degenerate = 0;
  for (const auto& t : triangleList(mesh))
    degenerate += t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
  EXPECT_EQ(degenerate, 1);
}

TYPED_TEST(Tiling, LevelsOnSeveralServersTileAsTheirDetachedTwin) {
  using T = TypeParam;
  // Three levels, each on a server of its own, and the same stack gathered.
  const CurveStack<T> scattered = makeCurveStack<T>(
      {circlePoints<T>(6, 3, 0), circlePoints<T>(5, 3, 1, 0, 0, 0.3), circlePoints<T>(7, 2, 2)},
      false);
  ASSERT_NE(scattered[0].getServer(), scattered[2].getServer());
  CurveStack<T> gathered(scattered);
  gathered.detach();
  for (int method = 1; method <= 4; ++method) {
    CurveStackTriangulation<T> a(scattered, method);
    CurveStackTriangulation<T> b(gathered, method);
    EXPECT_EQ(triangleList(a.getTriMesh()), triangleList(b.getTriMesh()));
    EXPECT_EQ(walk(a.getTriMesh()), walk(b.getTriMesh()));
  }
  // The records of open method 2 index the same vertices either way, and
  // each names the mesh triangle of its number.
  CurveStack<T> open(scattered);
  open.setOpen(true);
  CurveStack<T> openGathered(open);
  openGathered.detach();
  std::string records[2];
  int k = 0;
  for (const CurveStack<T>* stack : {&open, &openGathered}) {
    CurveStackTriangulation<T> tiling(*stack, 2);
    tiling.triangulateOpenCurveStackMethod2(*stack);
    CoutCapture capture;
    tiling.print("records");
    records[k++] = capture.text();
    const unsigned int m = tiling.getTriMesh().getNumTriangles();
    const std::vector<unsigned int> last = corners(tiling.getTriMesh(), m - 1);
    EXPECT_NE(records[k - 1].find("Triangle " + std::to_string(m / 2 - 1) + ": " +
                                  std::to_string(last[0]) + " " + std::to_string(last[1]) + " " +
                                  std::to_string(last[2])),
              std::string::npos);
  }
  EXPECT_EQ(records[0], records[1]);
}

TYPED_TEST(Tiling, ConvexityMap) {
  using T = TypeParam;
  CurveStackTriangulation<T> tiling(CurveStack<T>(), 2);
  const Curve<T> ccw = makeCurve<T>({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}, false);
  EXPECT_EQ(elements(tiling.convexityMap(ccw)), (std::vector<bool>{true, true, true, true, true}));
  Curve<T> cw(ccw);
  cw.reverse();
  EXPECT_EQ(elements(tiling.convexityMap(cw)),
            (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(elements(tiling.convexityMap(makeCurve<T>({{0, 0}}, false))),
            (std::vector<bool>{true}));
  EXPECT_EQ(tiling.getTriMesh().getSize(), 0);
  EXPECT_EQ(CurveStackTriangulation<T>::absT(T(-2)), T(2));
  // Records of a tiling: 2N - n_0 - n_last of them for a closed stack.
  CurveStackTriangulation<T> twins(makeCurveStack<T>({squareAt<T>(0), squareAt<T>(1)}, false), 1);
  twins.setTriangle(7, 0, 1, 4);
  expectError<UsageError>(
      [&] { twins.setTriangle(8, 0, 1, 4); },
      "void CurveStackTriangulation<T>::setTriangle(unsigned int, unsigned int, unsigned int, "
      "unsigned int)",
      "Index out of range");
  expectErrorWhat<UsageError>([&] { twins.setTriangle(0, 0, 1, 8); }, "Index out of range");
}

}  // namespace
