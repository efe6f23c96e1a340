// TriMeshQuery<T> and the inside test of TriMesh<T>: both against a brute
// force winding number, and the query against the mesh's own answers.
#include "geometry/trimeshquery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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
