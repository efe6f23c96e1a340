// The flat triangle store of TriMesh<T> against the form it replaced
// (support/plaintrimesh.h): stars and neighbours through removals, vertex
// normals and their smoothing bit for bit, and the STL text.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "geometry/trimesh.h"
#include "support/plaintrimesh.h"
#include "support/samebits.h"
#include "support/typelists.h"

namespace {

template <class T>
class MeshStorage : public ::testing::Test {};
TYPED_TEST_SUITE(MeshStorage, FloatingElementTypes);

// The fixed seed makes the jitter and the removal sequence repeat on every run, and SCOPED_TRACE
// prints it with any failure.
constexpr unsigned kMeshStorageSeed = 30;

// A jittered latitude-longitude sphere: rings of `around` vertices between
// two poles, plus a degenerate triangle (a repeated corner) and a vertex
// that no triangle uses, in both forms.
template <class T>
void jitteredSphere(int rings, int around, TriMesh<T>& mesh, PlainTriMesh<T>& plain) {
  // Each call builds its own generator from the seed, so both forms and every rebuild get the same
  // coordinates.
  std::mt19937 random(kMeshStorageSeed);
  std::uniform_real_distribution<double> jitter(-0.05, 0.05);
  // Ring vertices plus the two poles plus one vertex that no triangle uses; for 12 x 17 this gives
  // 207.
  const int n = rings * around + 3;
  mesh = TriMesh<T>(3, n, 0, 0);
  plain = PlainTriMesh<T>();
  plain.vertices.assign(static_cast<std::size_t>(n), Vector<T>(3u));
  const auto place = [&](int i, double x, double y, double z) {
    // Braced initialisers evaluate left to right, so x, y and z draw their jitter in a fixed
    // order, and each value is written into both forms.
    const T p[3] = {T(x + jitter(random)), T(y + jitter(random)), T(z + jitter(random))};
    for (int c = 0; c < 3; ++c) mesh[i][c] = plain.vertices[i][c] = p[c];
  };
  for (int r = 0; r < rings; ++r)
    for (int a = 0; a < around; ++a) {
      // Polar angles (r + 1) pi / (rings + 1) keep every ring strictly between the poles.
      const double polar = 3.141592653589793 * (r + 1) / (rings + 1);
      const double azimuth = 6.283185307179586 * a / around;
      place(r * around + a, std::sin(polar) * std::cos(azimuth),
            std::sin(polar) * std::sin(azimuth), std::cos(polar));
    }
  const unsigned int north = rings * around, south = north + 1, lonely = north + 2;
  place(static_cast<int>(north), 0, 0, 1);
  place(static_cast<int>(south), 0, 0, -1);
  place(static_cast<int>(lonely), 3, 3, 3);
  std::vector<Vector<unsigned int>> triangles;
  // Wraps the ring index, so for around = 9, at(r, 9) is at(r, 0), which closes each band.
  const auto at = [around](int r, int a) {
    return static_cast<unsigned int>(r * around + (a + around) % around);
  };
  // Each column gives one triangle at each pole and two per band, 2 * rings * around in all; for 6
  // x 9 that is 108, plus the degenerate one.
  for (int a = 0; a < around; ++a) {
    triangles.push_back({north, at(0, a), at(0, a + 1)});
    triangles.push_back({south, at(rings - 1, a + 1), at(rings - 1, a)});
    for (int r = 0; r + 1 < rings; ++r) {
      triangles.push_back({at(r, a), at(r + 1, a), at(r + 1, a + 1)});
      triangles.push_back({at(r, a), at(r + 1, a + 1), at(r, a + 1)});
    }
  }
  // A triangle with a repeated corner; it needs rings of at least 2.
  triangles.push_back({at(1, 0), at(1, 0), at(1, 1)});
  mesh.setTriangles(triangles);
  plain.setTriangles(triangles);
}

template <class T>
void expectSameNormals(const TriMesh<T>& mesh, const std::vector<Vector<T>>& expected) {
  // sameBits demands identical bits, not closeness, and each ASSERT stops at the first differing
  // vertex or component.
  ASSERT_EQ(mesh.getNumVertices(), static_cast<int>(expected.size()));
  for (int i = 0; i < mesh.getNumVertices(); ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_TRUE(sameBits(mesh.getNormal(i)[c], expected[i][c])) << "vertex " << i << " c " << c;
}

// Triangles and stars; the neighbours too unless a star still names
// triangles that are gone.
template <class T>
void expectSameAdjacency(const TriMesh<T>& mesh, const PlainTriMesh<T>& plain,
                         bool neighbours = true) {
  ASSERT_EQ(mesh.getNumTriangles(), plain.triangles.size());
  for (unsigned int t = 0; t < mesh.getNumTriangles(); ++t)
    ASSERT_EQ(mesh.getTriangleIndexes(t), plain.triangles[t]) << "triangle " << t;
  for (unsigned int i = 0; i < plain.vertices.size(); ++i) {
    ASSERT_EQ(mesh.star(i), plain.stars[i]) << "vertex " << i;
    if (neighbours) {
      ASSERT_EQ(mesh.neighbours(i), plain.neighbours(i)) << "vertex " << i;
    }
  }
}

TYPED_TEST(MeshStorage, NormalsAndSmoothingAreThoseOfThePlainForm) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kMeshStorageSeed);
  TriMesh<T> mesh;
  PlainTriMesh<T> plain;
  jitteredSphere(12, 17, mesh, plain);
  mesh.computeNormals();
  expectSameNormals(mesh, plain.normals());
  for (const int passes : {0, 1, 4}) {
    // Each pass count is checked against the plain form's result for the same count.
    mesh.smoothNormals(passes);
    expectSameNormals(mesh, plain.smoothedNormals(passes));
  }
}

TYPED_TEST(MeshStorage, StarsFollowRemovalsAsThePlainListsDo) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kMeshStorageSeed);
  TriMesh<T> mesh;
  PlainTriMesh<T> plain;
  jitteredSphere(6, 9, mesh, plain);
  expectSameAdjacency(mesh, plain);
  // Registering again keeps the lists there and appends.
  std::vector<Vector<unsigned int>> again(plain.triangles.begin(), plain.triangles.begin() + 5);
  mesh.setTriangles(again);
  plain.setTriangles(again);
  // Neighbours are skipped here, as the helper's note allows.
  expectSameAdjacency(mesh, plain, false);

  // A fresh sphere with normals computed, so the removals below also run on a mesh that has
  // normals.
  jitteredSphere(6, 9, mesh, plain);
  mesh.computeNormals();
  std::mt19937 random(kMeshStorageSeed);
  for (int step = 0; step < 12; ++step) {
    // Steps 2, 5, 8 and 11 remove a vertex and the other eight remove a triangle; each index is
    // drawn modulo the plain form's current size, so it is always in range.
    if (step % 3 == 2) {
      const auto i = static_cast<unsigned int>(random() % plain.vertices.size());
      mesh.remove(i);
      plain.removeVertex(i);
    } else {
      const auto t = static_cast<unsigned int>(random() % plain.triangles.size());
      mesh.removeTriangle(t);
      plain.removeTriangle(t);
    }
    expectSameAdjacency(mesh, plain);
  }
}

TYPED_TEST(MeshStorage, CopiesAndFlatListsHoldTheSameTriangles) {
  using T = TypeParam;
  TriMesh<T> mesh;
  PlainTriMesh<T> plain;
  jitteredSphere(4, 5, mesh, plain);
  std::vector<unsigned int> corners;
  for (const Vector<unsigned int>& t : plain.triangles)
    corners.insert(corners.end(), t.data(), t.data() + 3);
  // The cast picks the constructor that takes only the vertices, so the triangles come solely from
  // the flat list of three corners each.
  TriMesh<T> flat(static_cast<const Vertices<T>&>(mesh));
  flat.setTriangles(corners);
  expectSameAdjacency(flat, plain);

  TriMesh<T> copy(mesh);
  copy.removeTriangle(0);
  copy.addTriangle(1, 2, 3);
  // The copy's removal and addition leave the original mesh as it was.
  expectSameAdjacency(mesh, plain);
  EXPECT_EQ(copy.getTriangleIndexes(copy.getNumTriangles() - 1), (Vector<unsigned int>{1, 2, 3}));
  copy = mesh;
  expectSameAdjacency(copy, plain);
}

TYPED_TEST(MeshStorage, StlTextIsThatOfThePlainForm) {
  using T = TypeParam;
  TriMesh<T> mesh;
  PlainTriMesh<T> plain;
  jitteredSphere(5, 7, mesh, plain);
  mesh.setName("ball");
  std::ostringstream os;
  mesh.export2AsciiSTL(os);
  // The text must match character for character, including the facet of the degenerate triangle.
  EXPECT_EQ(os.str(), plain.stl("ball"));
}

}  // namespace
