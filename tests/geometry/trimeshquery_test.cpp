// TriMeshQuery<T> and the inside test of TriMesh<T>: both against a brute
// force winding number, and the query against the mesh's own answers.
#include "geometry/trimeshquery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "meshtesting.h"
#include "support/typelists.h"

namespace {

template <class T>
class MeshQuery : public ::testing::Test {};
TYPED_TEST_SUITE(MeshQuery, FloatingElementTypes);

constexpr unsigned kQuerySeed = 20261214;

// The closed surface of three 4 x 4 squares at z = 0, 1, 2 resampled to a
// 3 x 8 grid: the capped mask of a quad mesh.
template <class T>
std::unique_ptr<TriMesh<T>> squareMask() {
  std::vector<Points<T>> levels;
  for (int z = 0; z < 3; ++z)
    levels.push_back({{0, 0, T(z)}, {4, 0, T(z)}, {4, 4, T(z)}, {0, 4, T(z)}});
  return makeCurveStack<T>(levels, false).resample(3, 8)->toTriMesh(true);
}

TYPED_TEST(MeshQuery, InsideAgreesWithTheWindingNumber) {
  using T = TypeParam;
  const std::unique_ptr<TriMesh<T>> mask = squareMask<T>();
  ASSERT_EQ(closedSurfaceDefect(triangleList(*mask)), "");
  const TriMeshQuery<T> query(*mask);
  const SurfaceOracle oracle(*mask);
  SCOPED_TRACE("seed " + std::to_string(kQuerySeed));
  std::mt19937 engine(kQuerySeed);
  std::uniform_real_distribution<double> coordinate(-0.5, 4.5);
  std::uniform_real_distribution<double> height(-0.5, 2.5);
  std::uniform_real_distribution<double> beyond(0.1, 0.9);
  const int points = std::is_same_v<T, long double> ? 2000 : 10000;
  int inside = 0;
  int throughVertex = 0;
  for (int k = 0; k < points; ++k) {
    Vector<T> p{static_cast<T>(coordinate(engine)), static_cast<T>(coordinate(engine)),
                static_cast<T>(height(engine))};
    // Every fourth point lies on the line from the first probe's end (the
    // box corner less (1, 1, 1)) through a vertex, beyond the vertex: its
    // first probe runs through that vertex.
    if (k % 4 == 0) {
      const Vector<T>& v = (*mask)[k / 4 % mask->getSize()];
      const Vector<T> end{T(-1), T(-1), T(-1)};
      p = v + (v - end) * static_cast<T>(beyond(engine));
      ++throughVertex;
    }
    // The surface is the boundary of the box [0, 4] x [0, 4] x [0, 2].
    const double x = static_cast<double>(p[0]);
    const double y = static_cast<double>(p[1]);
    const double z = static_cast<double>(p[2]);
    const double depth = std::min({x, 4 - x, y, 4 - y, z, 2 - z});
    if (std::abs(depth) < 1e-4) continue;
    const bool expected = depth > 0;
    if (k % 8 == 0) {
      ASSERT_EQ(oracle.winding(p) > 0.5, expected) << k;
    }
    inside += expected ? 1 : 0;
    ASSERT_EQ(query.contains(p), expected) << k << ": " << p[0] << " " << p[1] << " " << p[2];
    // The mesh's own walk over every triangle, on a share of the points.
    if (k % 16 == 0) {
      ASSERT_EQ(mask->contains(p), expected) << k << ": " << p[0] << " " << p[1] << " " << p[2];
    }
  }
  EXPECT_GT(inside, points / 10);
  EXPECT_GT(throughVertex, points / 5);
}

// A closed sphere with a sliver folded into the first edge of every tenth
// triangle, as iso-surfaces hold them: (a, b, c) becomes (a, m, c) and
// (m, b, c), and the sliver (a, b, m) fills the gap, m lying `lift` of the
// way from the middle of ab toward c (lifts down to 0: m on ab, up to
// rounding). `slivers` receives each sliver's triangle number.
template <class T>
TriMesh<T> sliveredSphere(std::vector<unsigned int>& slivers) {
  const std::unique_ptr<TriMesh<T>> sphere =
      sphereStack<T>(5, 6, 12).resample(6, 12)->toTriMesh(true);
  std::vector<std::array<double, 3>> points;
  for (int v = 0; v < sphere->getNumVertices(); ++v)
    points.push_back({static_cast<double>((*sphere)[v][0]), static_cast<double>((*sphere)[v][1]),
                      static_cast<double>((*sphere)[v][2])});
  const double lifts[] = {1e-3, 1e-6, 1e-9, 0};
  std::vector<std::array<int, 3>> faces;
  const std::vector<std::array<int, 3>> original = triangleList(*sphere);
  for (std::size_t t = 0; t < original.size(); ++t) {
    const auto [a, b, c] = original[t];
    if (t % 10 != 0) {
      faces.push_back(original[t]);
      continue;
    }
    const double lift = lifts[t / 10 % 4];
    std::array<double, 3> m;
    for (int k = 0; k < 3; ++k) {
      const double middle = (points[a][k] + points[b][k]) / 2;
      m[k] = middle + lift * (points[c][k] - middle);
    }
    const int mi = static_cast<int>(points.size());
    points.push_back(m);
    faces.push_back({a, mi, c});
    faces.push_back({mi, b, c});
    slivers.push_back(static_cast<unsigned int>(faces.size()));
    faces.push_back({a, b, mi});
  }
  TriMesh<T> mesh(3, static_cast<int>(points.size()), 0, 0);
  for (std::size_t v = 0; v < points.size(); ++v)
    for (int k = 0; k < 3; ++k) mesh[static_cast<int>(v)][k] = static_cast<T>(points[v][k]);
  for (const auto& f : faces)
    mesh.addTriangle(static_cast<unsigned int>(f[0]), static_cast<unsigned int>(f[1]),
                     static_cast<unsigned int>(f[2]));
  return mesh;
}

// Points near slivers, off the surface, are inside exactly when the winding
// number says so: a sliver's plane test through its tiny normal accepts
// no point far off its plane. Probes run from each sliver's centre along
// the axis its face test drops (where such a point still projects into the
// sliver), and over the whole box.
TYPED_TEST(MeshQuery, SliversKeepNoPointOffTheSurface) {
  using T = TypeParam;
  std::vector<unsigned int> slivers;
  const TriMesh<T> mesh = sliveredSphere<T>(slivers);
  ASSERT_EQ(closedSurfaceDefect(triangleList(mesh)), "");
  const TriMeshQuery<T> query(mesh);
  const SurfaceOracle oracle(mesh);
  std::vector<Vector<T>> probes;
  for (const unsigned int t : slivers) {
    const Triangle<T> sliver(mesh, static_cast<int>(mesh.getTriangleIndexes(t)[0]),
                             static_cast<int>(mesh.getTriangleIndexes(t)[1]),
                             static_cast<int>(mesh.getTriangleIndexes(t)[2]));
    const Vector<T> n = sliver.normal(false);
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (std::abs(n[k]) > std::abs(n[axis])) axis = k;
    const Vector<T> centre = (sliver[0] + sliver[1] + sliver[2]) / T(3);
    for (const double s : {-2.0, -0.3, -0.03, 0.03, 0.3, 2.0}) {
      Vector<T> p = centre;
      p[axis] += static_cast<T>(s);
      probes.push_back(p);
    }
  }
  SCOPED_TRACE("seed " + std::to_string(kQuerySeed));
  std::mt19937 engine(kQuerySeed + 2);
  std::uniform_real_distribution<double> coordinate(-5.5, 5.5);
  for (int k = 0; k < 300; ++k)
    probes.push_back(Vector<T>{static_cast<T>(coordinate(engine)),
                               static_cast<T>(coordinate(engine)),
                               static_cast<T>(coordinate(engine))});
  int checked = 0;
  for (std::size_t k = 0; k < probes.size(); ++k) {
    const Vector<T>& p = probes[k];
    Vector<T> nearest;
    if (query.closestPoint(p, nearest) < T(1e-3)) continue;
    const bool expected = oracle.winding(p) > 0.5;
    ASSERT_EQ(mesh.contains(p), expected) << k << ": " << p[0] << " " << p[1] << " " << p[2];
    ASSERT_EQ(query.contains(p), expected) << k << ": " << p[0] << " " << p[1] << " " << p[2];
    ++checked;
  }
  EXPECT_GT(checked, static_cast<int>(probes.size()) * 9 / 10);
}

TYPED_TEST(MeshQuery, ClosestPointAsTheMeshGivesIt) {
  using T = TypeParam;
  const std::unique_ptr<TriMesh<T>> surface =
      sphereStack<T>(5, 12, 24).resample(12, 24)->toTriMesh(true);
  const TriMeshQuery<T> query(*surface);
  SCOPED_TRACE("seed " + std::to_string(kQuerySeed));
  std::mt19937 engine(kQuerySeed + 1);
  std::uniform_real_distribution<double> coordinate(-7, 7);
  for (int k = 0; k < 100; ++k) {
    const Vector<T> p{static_cast<T>(coordinate(engine)), static_cast<T>(coordinate(engine)),
                      static_cast<T>(coordinate(engine))};
    Vector<T> fromMesh;
    Vector<T> fromQuery;
    const T d = surface->closestPoint(p, fromMesh);
    ASSERT_EQ(query.closestPoint(p, fromQuery), d) << k;
    ASSERT_EQ(elements(fromQuery), elements(fromMesh)) << k;
    ASSERT_EQ(query.contains(p), surface->contains(p)) << k;
  }
  // Equally near triangles: the first vertex, then the lowest number.
  const TriMesh<T> unit = cube<T>();
  const TriMeshQuery<T> cubeQuery(unit);
  for (const Vector<T>& p :
       {Vector<T>{0.5, 0.5, 0.5}, Vector<T>{-1, -1, -1}, Vector<T>{2, 0.5, 0}}) {
    Vector<T> a;
    Vector<T> b;
    EXPECT_EQ(cubeQuery.closestPoint(p, a), unit.closestPoint(p, b));
    EXPECT_EQ(elements(a), elements(b));
  }
}

TEST(MeshQueryErrors, RefusesWhatTheMeshRefuses) {
  TriMesh<double> flat(2, 3, 0, 0);
  expectError<SizeError>([&] { TriMeshQuery<double>{flat}; },
                         "TriMeshQuery<T>::TriMeshQuery(const TriMesh<T>&)",
                         "Mesh space must be 3");
  TriMesh<double> dangling(3, 3, 0, 0);
  dangling.addTriangle(0, 1, 3);
  expectError<UsageError>([&] { TriMeshQuery<double>{dangling}; },
                          "TriMeshQuery<T>::TriMeshQuery(const TriMesh<T>&)", "Index out of range");
  const TriMesh<double> empty;
  const TriMeshQuery<double> none(empty);
  Vector<double> q;
  EXPECT_FALSE(none.contains(Vector<double>{0, 0, 0}));
  EXPECT_THROW(none.closestPoint(Vector<double>{0, 0, 0}, q), SizeError);
}

}  // namespace
