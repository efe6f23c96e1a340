// TriMesh<T>: triangles and stars, vertex removal, normals, the measures,
// the inside test and the nearest point.
#include "geometry/trimesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <typeinfo>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "meshtesting.h"
#include "support/typelists.h"

namespace {

// Typed over FloatingElementTypes, for the tests that need real arithmetic: normals, smoothing,
// the measures, the inside test and the nearest point.
template <class T>
class FloatingTriMesh : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingTriMesh, FloatingElementTypes);

// Typed over RepresentativeShapeTypes, for the tests that only handle numbering: stars,
// neighbours, and removing triangles and vertices.
template <class T>
class AnyTriMesh : public ::testing::Test {};
TYPED_TEST_SUITE(AnyTriMesh, RepresentativeShapeTypes);

// Four vertices of a unit square at z = 0 with the stars sized.
template <class T>
TriMesh<T> flatSquare() {
  TriMesh<T> mesh;
  // The corners run counterclockwise seen from +z, so the triangles (0, 1, 2) and (0, 2, 3) used
  // below face +z, and their normals are (0, 0, 1).
  mesh.append(makeList<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  return mesh;
}

TYPED_TEST(AnyTriMesh, StarsAndNeighbours) {
  using T = TypeParam;
  TriMesh<T> mesh = flatSquare<T>();
  // The two triangles share the edge 0-2. Vertex 0 lies in both, so its star is {0, 1}, while
  // vertex 1 lies only in triangle 0. Neighbours come sorted, without duplicates and without the
  // vertex itself.
  mesh.setTriangles({Vector<unsigned int>{0, 1, 2}, Vector<unsigned int>{0, 2, 3}});
  EXPECT_EQ(mesh.getShapeType(), ShapeType::TriangleMesh);
  EXPECT_EQ(mesh.getNumTriangles(), 2u);
  EXPECT_EQ(mesh.star(0), (std::vector<unsigned int>{0, 1}));
  EXPECT_EQ(mesh.star(1), (std::vector<unsigned int>{0}));
  EXPECT_EQ(mesh.neighbours(0), (std::vector<unsigned int>{1, 2, 3}));
  EXPECT_EQ(mesh.neighbours(2), (std::vector<unsigned int>{0, 1, 3}));

  // A degenerate triangle is registered once per occurrence.
  TriMesh<T> degenerate = flatSquare<T>();
  // Vertex 0 occurs twice in the one triangle, so its star names triangle 0 twice, while its
  // neighbour list still holds vertex 1 once.
  degenerate.setTriangles({Vector<unsigned int>{0, 0, 1}});
  EXPECT_EQ(degenerate.star(0), (std::vector<unsigned int>{0, 0}));
  EXPECT_EQ(degenerate.neighbours(0), (std::vector<unsigned int>{1}));

  // Removing a triangle renumbers the stars.
  TriMesh<T> three = flatSquare<T>();
  three.setTriangles({Vector<unsigned int>{0, 1, 2}, Vector<unsigned int>{0, 2, 3},
                      Vector<unsigned int>{1, 2, 3}});
  // Triangles 1 and 2 move down to 0 and 1. The star of vertex 2 was {0, 1, 2}: it drops 0 and
  // shifts to {0, 1}. The star of vertex 1 was {0, 2} and becomes {1}.
  three.removeTriangle(0);
  EXPECT_EQ(corners(three, 0), (std::vector<unsigned int>{0, 2, 3}));
  EXPECT_EQ(three.star(2), (std::vector<unsigned int>{0, 1}));
  EXPECT_EQ(three.star(1), (std::vector<unsigned int>{1}));

  // Appending gives new, empty stars; clone is the bare point list.
  three.append(makeList<T>({{5, 5, 5}}));
  // The appended point takes index 4, after the square's four vertices.
  EXPECT_EQ(three.star(4), (std::vector<unsigned int>{}));
  EXPECT_EQ(three.clone()->getShapeType(), ShapeType::PointList);

  const TriMesh<T> copy(three);
  EXPECT_EQ(copy.getNumTriangles(), 2u);
  // The copy points to the same vertex server as the original, not to a copy of it.
  EXPECT_EQ(copy.getServer(), three.getServer());

  // Each call is out of range: there are two triangles, and vertices 0 to 4. getNormal fails
  // because no normals were ever computed. The closing check shows that every refusal leaves the
  // triangle count at 2.
  expectErrors(
      {{"remove triangle", [&] { three.removeTriangle(2); }, typeid(ValueError),
        "Vector< unsigned int > TriMesh<T>::removeTriangle(unsigned int i)",
        "Wrong value for removing a Triangle"},
       {"view", [&] { three.triangle(5); }, typeid(ValueError),
        "Vector< unsigned int > TriMesh<T>::triangle(const unsigned int i)",
        "Wrong value for searching a Triangle"},
       {"indexes", [&] { three.getTriangleIndexes(2); }, typeid(UsageError), std::nullopt,
        "Index out of range"},
       {"set",
        [&] {
          three.setTriangles({Vector<unsigned int>{0, 1, 9}});
        },
        typeid(UsageError), std::nullopt, "Index out of range"},
       {"star", [&] { three.star(5); }, typeid(UsageError), std::nullopt, "Index out of range"},
       {"normal", [&] { three.getNormal(0); }, typeid(UsageError), std::nullopt,
        "Index out of range"}},
      [&] { EXPECT_EQ(three.getNumTriangles(), 2u); });
}

TYPED_TEST(AnyTriMesh, RemovingAVertexRenumbersTheTriangles) {
  using T = TypeParam;
  TriMesh<T> mesh = flatSquare<T>();
  // Removing vertex 0 drops triangle (0, 1, 2), which uses it. In (1, 3, 2) every index above 0
  // then shifts down by one, giving (0, 2, 1).
  mesh.setTriangles({Vector<unsigned int>{0, 1, 2}, Vector<unsigned int>{1, 3, 2}});
  mesh.remove(0);
  ASSERT_EQ(mesh.getNumTriangles(), 1u);
  EXPECT_EQ(corners(mesh, 0), (std::vector<unsigned int>{0, 2, 1}));
  EXPECT_EQ(walk(mesh), (Points<T>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  // The old vertex 3 is now vertex 2, and the one triangle left still holds it.
  EXPECT_EQ(mesh.star(2), (std::vector<unsigned int>{0}));
  // A vertex no triangle uses goes as well.
  mesh.append(makeList<T>({{7, 7, 7}}));
  // The point (7, 7, 7) has index 3 and lies in no triangle, so removing it changes only the size.
  // Index 3 is then out of range.
  mesh.remove(3);
  EXPECT_EQ(mesh.getSize(), 3);
  EXPECT_EQ(corners(mesh, 0), (std::vector<unsigned int>{0, 2, 1}));
  expectError<UsageError>([&] { mesh.remove(3); }, "void TriMesh<T>::remove(unsigned int)",
                          "Index out of range");
}

// setTriangles keeps the lists already there, so a second call leaves
// entries naming triangles that are gone: whatever reads the stars refuses
// them, changing nothing, instead of reading past the triangles.
TYPED_TEST(AnyTriMesh, StarsNamingTrianglesThatAreGoneAreRefused) {
  using T = TypeParam;
  TriMesh<T> mesh = flatSquare<T>();
  mesh.setTriangles({Vector<unsigned int>{0, 1, 2}, Vector<unsigned int>{0, 2, 3}});
  // The second call replaces the triangle list with one triangle, numbered 0, but it adds to the
  // stars. Vertex 3 keeps 1 from (0, 2, 3) and gains 0. Vertex 0 keeps {0, 1}, and entry 1 now
  // names no triangle.
  mesh.setTriangles({Vector<unsigned int>{1, 2, 3}});
  EXPECT_EQ(mesh.star(0), (std::vector<unsigned int>{0, 1}));
  EXPECT_EQ(mesh.star(3), (std::vector<unsigned int>{1, 0}));
  // Entries that still name a triangle are read as they stand.
  EXPECT_EQ(mesh.neighbours(1), (std::vector<unsigned int>{2, 3}));
  expectErrors({{"neighbours", [&] { mesh.neighbours(0); }, typeid(UsageError),
                 "std::vector<unsigned int> TriMesh<T>::neighbours(unsigned int) const",
                 "Index out of range"},
                {"smoothing", [&] { mesh.smoothNormals(1); }, typeid(UsageError),
                 "void TriMesh<T>::smoothNormals(int)", "Index out of range"},
                // The present triangle comes last in the list of vertex 3: it would
                // be removed before the missing one was found.
                {"removal", [&] { mesh.remove(3); }, typeid(UsageError),
                 "void TriMesh<T>::remove(unsigned int)", "Index out of range"}},
               [&] {
                 // None of the refused calls removes a triangle or vertex, touches a star or
                 // leaves normals behind.
                 EXPECT_EQ(mesh.getNumTriangles(), 1u);
                 EXPECT_EQ(corners(mesh, 0), (std::vector<unsigned int>{1, 2, 3}));
                 EXPECT_EQ(mesh.getSize(), 4);
                 EXPECT_EQ(mesh.star(3), (std::vector<unsigned int>{1, 0}));
                 EXPECT_FALSE(mesh.hasNormals());
               });
}

TYPED_TEST(FloatingTriMesh, NormalsAndSmoothing) {
  using T = TypeParam;
  TriMesh<T> mesh = flatSquare<T>();
  // The point (9, 9, 9) becomes vertex 4, which no triangle uses, so its normal stays zero.
  mesh.append(makeList<T>({{9, 9, 9}}));
  mesh.setTriangles({Vector<unsigned int>{0, 1, 2}, Vector<unsigned int>{0, 2, 3}});
  mesh.computeNormals();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(elements(mesh.getNormal(i)), (std::vector<T>{0, 0, 1}));
  EXPECT_EQ(elements(mesh.getNormal(4)), (std::vector<T>{0, 0, 0}));
  // On a flat mesh every average of (0, 0, 1) is (0, 0, 1) again, whatever the number of passes.
  mesh.smoothNormals(3);
  EXPECT_EQ(elements(mesh.getNormal(2)), (std::vector<T>{0, 0, 1}));

  // On a tent the smoothing averages a vertex with its neighbours, each
  // pass reading the previous one.
  TriMesh<T> tent;
  tent.append(makeList<T>({{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1}, {2, 0, 0}}));
  // Three faces that are not coplanar, so vertex normals differ, and a smoothing pass changes
  // them.
  tent.setTriangles({Vector<unsigned int>{0, 1, 2}, Vector<unsigned int>{1, 3, 2},
                     Vector<unsigned int>{1, 4, 3}});
  // With zero passes, smoothing leaves the plain vertex normals, as computeNormals gives them.
  tent.smoothNormals(0);
  TriMesh<T> reference(tent);
  // The reference recomputes its plain normals. The expected smoothed value below is built from
  // these.
  reference.computeNormals();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(elements(tent.getNormal(i)), elements(reference.getNormal(i)));
  tent.smoothNormals(1);
  Vector<T> expected = reference.getNormal(0);
  // Only triangle (0, 1, 2) holds vertex 0, so one pass sums the normals of 0 and of its
  // neighbours 1 and 2, then normalizes the sum.
  for (const unsigned int j : {1u, 2u}) expected += reference.getNormal(static_cast<int>(j));
  expected.normalize();
  EXPECT_EQ(elements(tent.getNormal(0)), elements(expected));

  // Normals are shared with copies until replaced.
  TriMesh<T> copy(mesh);
  mesh.setNormal(0, Vector<T>{1, 0, 0});
  // The change made through the original shows in the copy, so both read one normal store.
  EXPECT_EQ(elements(copy.getNormal(0)), (std::vector<T>{1, 0, 0}));
}

// A mesh of space 2 whose vertices were set to three coordinates is a mesh
// of space 2 all the same: its faces have no normal, and a refusal leaves
// the normals as they were.
TYPED_TEST(FloatingTriMesh, FacesOfAnotherSpaceHaveNoNormal) {
  using T = TypeParam;
  // Space 2 with three vertices. The vertices are then set to three coordinates each, but the mesh
  // space stays 2.
  TriMesh<T> mesh(2, 3, 0, 0);
  const Points<T> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int i = 0; i < 3; ++i)
    mesh.getServer()->setVertex(i, Vector<T>{points[i][0], points[i][1], points[i][2]});
  mesh.setTriangles({Vector<unsigned int>{0, 1, 2}});
  std::ostringstream stl;
  const char* const where = "Vector vectorProduct(const Vector&) const";
  const char* const what = "At least one vector have a size different from 3";
  // The normals, the smoothing and the STL export all reach the vector product, and all three give
  // its size error. The closing check shows that no normals are left behind.
  expectErrors({{"normals", [&] { mesh.computeNormals(); }, typeid(SizeError), where, what},
                {"smoothing", [&] { mesh.smoothNormals(1); }, typeid(SizeError), where, what},
                {"STL", [&] { mesh.export2AsciiSTL(stl); }, typeid(SizeError), where, what}},
               [&] { EXPECT_FALSE(mesh.hasNormals()); });

  // Normals already there stay when a face turns out to have none.
  TriMesh<T> square = flatSquare<T>();
  square.setTriangles({Vector<unsigned int>{0, 1, 2}, Vector<unsigned int>{0, 2, 3}});
  square.computeNormals();
  // Vertex 3 now has two coordinates, so triangle (0, 2, 3) has no normal. The earlier normals,
  // (0, 0, 1) at all four vertices, must survive the failed recompute.
  square.getServer()->setVertex(3, Vector<T>{0, 1});
  EXPECT_THROW(square.computeNormals(), SizeError);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(elements(square.getNormal(i)), (std::vector<T>{0, 0, 1}));
}

TEST(IntTriMesh, RefusesRealNumbers) {
  // The cube of side 3 has integer coordinates: volume and radius come out as int, but anything
  // that needs a norm, a normalization or a real comparison is refused.
  TriMesh<int> cube3 = cube<int>(3);
  EXPECT_EQ(cube3.volume(), 27);
  // A real radius would be near 1.86, three times that of the unit cube, but the int result is 1.
  EXPECT_EQ(cube3.equivalentRadius(), 1);
  expectError<TypeError>([&] { cube3.area(); }, "int Vector<int>::norm() const",
                         "Method not available for type 'int'");
  expectError<TypeError>([&] { cube3.computeNormals(); }, "void Vector<int>::normalize()",
                         "Method not available for type 'int'");
  expectError<TypeError>(
      [&] {
        cube3.contains(Vector<int>{1, 1, 1});
      },
      "bool TriMesh<int>::contains(const Vector<int>&) const",
      "Method not available for type 'int'");
  Vector<int> q;
  expectError<TypeError>(
      [&] {
        cube3.closestPoint(Vector<int>{1, 1, 1}, q);
      },
      "closestPoint(const Vectori&,Vectori&) const", "Method not available for type 'int'");
  // Two vertices and no triangle: the area is an empty sum, 0, and no norm is taken.
  EXPECT_EQ(TriMesh<int>(3, 2, 0, 0).area(), 0);
}

TYPED_TEST(FloatingTriMesh, MeasuresOfTheCube) {
  using T = TypeParam;
  const double tolerance = std::is_same_v<T, float> ? 1e-6 : 1e-13;
  const TriMesh<T> unit = cube<T>();
  EXPECT_EQ(unit.volume(), T(1));
  EXPECT_EQ(unit.area(), T(6));
  // This is the radius of a sphere of volume 1, the cube root of 3 / (4 pi). For the cube of side
  // 2 (volume 8) it doubles.
  EXPECT_NEAR(static_cast<double>(unit.equivalentRadius()), 0.6203504908994001, tolerance);
  const TriMesh<T> two = cube<T>(2);
  EXPECT_EQ(two.volume(), T(8));
  EXPECT_EQ(two.area(), T(24));
  EXPECT_NEAR(static_cast<double>(two.equivalentRadius()), 1.2407009817988, tolerance * 2);

  // Reversed faces: the volume changes sign only; a move changes nothing.
  TriMesh<T> reversed = cube<T>();
  std::vector<Vector<unsigned int>> faces;
  for (unsigned int t = 0; t < 12; ++t) {
    const Vector<unsigned int>& c = unit.getTriangleIndexes(t);
    // Swapping the first and last corner flips each face's orientation, and with it the sign of
    // the signed volume.
    faces.push_back(Vector<unsigned int>{c[2], c[1], c[0]});
  }
  reversed.setTriangles(faces);
  EXPECT_EQ(reversed.volume(), T(-1));
  EXPECT_EQ(reversed.area(), T(6));
  TriMesh<T> moved = cube<T>();
  moved.translate(Vector<T>{10, -3, 7});
  // The volume is taken about the centre of gravity (an empty mesh fails in cog), so a move
  // changes it only by rounding, hence the wider tolerance.
  EXPECT_NEAR(static_cast<double>(moved.volume()), 1, tolerance * 10);

  const TriMesh<T> flat(2, 3, 0, 0);
  TriMesh<T> bare(3, 4, 0, 0);
  expectErrors({{"space radius", [&] { flat.equivalentRadius(); }, typeid(SizeError),
                 "T TriMesh<T>::equivalentRadius() const", "Mesh space must be 3"},
                {"space volume", [&] { flat.volume(); }, typeid(SizeError),
                 "T TriMesh<T>::volume() const", "Mesh space must be 3"},
                {"no vertex", [] { TriMesh<T>().volume(); }, typeid(SizeError),
                 "Vector<T> Shape<T>::cog() const", "This shape contains no vertex"},
                {"no triangle", [&] { bare.volume(); }, typeid(SizeError),
                 "T Vector<T>::sum() const", "This vector is empty."},
                {"bad number",
                 [&] {
                   // addTriangle takes index 4 with only four vertices, and the area refuses it
                   // instead of reading past them.
                   bare.addTriangle(0, 1, 4);
                   bare.area();
                 },
                 typeid(UsageError), "T TriMesh<T>::area() const", "Index out of range"}});
  // Vertices but no triangles give an area of 0, not an error.
  EXPECT_EQ(TriMesh<T>(3, 2, 0, 0).area(), T(0));
}

TYPED_TEST(FloatingTriMesh, InsideTheCube) {
  using T = TypeParam;
  const TriMesh<T> unit = cube<T>();
  struct Case {
    std::vector<T> p;
    bool inside;
  };
  // Points on the surface count as inside: (0.25, 0.25, 0) on the bottom face and the corner (1,
  // 1, 1). A point 1e-4 above the top face is outside.
  for (const Case& c :
       {Case{{0.5, 0.5, 0.5}, true}, Case{{2, 0.5, 0.5}, false}, Case{{0.25, 0.25, 0}, true},
        Case{{0.5, 0.5, 1.0001}, false}, Case{{1, 1, 1}, true}, Case{{0.9, 0.1, 0.3}, true}})
    EXPECT_EQ(unit.contains(vec(c.p)), c.inside) << c.p[0] << " " << c.p[1] << " " << c.p[2];
  // An L-shaped closed mesh: its notch lies in its box but outside.
  const QuadMesh<T> ell = [] {
    // Two rows of six points, the L outline at z = 0 and z = 1. toTriMesh(true) caps the ends to
    // make a closed surface, as the defect check confirms.
    QuadMesh<T> m(3, 2, 6, 0, 0, false);
    const T outline[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 6; ++j) m[i][j] = Vector<T>{outline[j][0], outline[j][1], T(i)};
    return m;
  }();
  const std::unique_ptr<TriMesh<T>> solid = ell.toTriMesh(true);
  EXPECT_EQ(closedSurfaceDefect(triangleList(*solid)), "");
  // (1.5, 1.5) lies in the notch, inside the bounding box [0, 2] x [0, 2] but outside the L.
  EXPECT_FALSE(solid->contains(Vector<T>{1.5, 1.5, 0.5}));
  EXPECT_TRUE(solid->contains(Vector<T>{0.5, 1.5, 0.5}));
  EXPECT_FALSE(TriMesh<T>(3, 0, 0, 0).contains(Vector<T>{0, 0, 0}));
}

TYPED_TEST(FloatingTriMesh, ClosestPoint) {
  using T = TypeParam;
  const TriMesh<T> unit = cube<T>();
  Vector<T> q;
  // The nearest point of the top face z = 1 to (0.5, 0.5, 3) is (0.5, 0.5, 1), at distance 2.
  EXPECT_EQ(unit.closestPoint(Vector<T>{0.5, 0.5, 3}, q), T(2));
  EXPECT_EQ(elements(q), (std::vector<T>{0.5, 0.5, 1}));
  TriMesh<T> bare(3, 2, 0, 0);
  // With no triangles the nearest point is a vertex. Vertex 1 stays at the origin, sqrt(30) from
  // the query, so vertex 0 at distance 3 wins.
  bare[0] = Vector<T>{1, 2, 2};
  EXPECT_EQ(bare.closestPoint(Vector<T>{1, 2, 5}, q), T(3));
  EXPECT_EQ(elements(q), (std::vector<T>{1, 2, 2}));
  expectError<SizeError>(
      [&] {
        TriMesh<T>().closestPoint(Vector<T>{0, 0, 0}, q);
      },
      "T TriMesh<T>::closestPoint(const Vector<T>&, Vector<T>&) const",
      "This shape contains no vertex");
}

TYPED_TEST(FloatingTriMesh, OneNumberingThroughTheVertexList) {
  using T = TypeParam;
  // The same cube on a server whose vertices stand in reverse: the
  // triangles name positions of the vertex list, never server slots.
  const TriMesh<T> plain = cube<T>();
  Vertices<T> reversed(3, 8, 0, 0);
  // Each server slot holds the cube's vertices in reverse order. reverse() then reverses the list
  // order, so list position v names plain[v] again.
  for (int v = 0; v < 8; ++v) reversed[v] = plain[7 - v];
  reversed.reverse();
  TriMesh<T> indirect(reversed);
  for (unsigned int t = 0; t < 12; ++t) {
    const Vector<unsigned int>& c = plain.getTriangleIndexes(t);
    // The same triangle numbers as the plain cube. Equal area, volume, inside test and nearest
    // point show that they are read through the list order.
    indirect.addTriangle(c[0], c[1], c[2]);
  }
  EXPECT_EQ(indirect.area(), plain.area());
  EXPECT_EQ(indirect.volume(), plain.volume());
  EXPECT_EQ(walk(indirect.triangle(3)), walk(plain.triangle(3)));
  EXPECT_TRUE(indirect.contains(Vector<T>{0.5, 0.5, 0.5}));
  Vector<T> q;
  EXPECT_EQ(indirect.closestPoint(Vector<T>{0.5, 0.5, 3}, q), T(2));
}

}  // namespace
