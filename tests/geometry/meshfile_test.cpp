// The text body of triangle meshes, quad mesh and curve stack files, and
// the ASCII STL export checked by an independent reader: layout, closed
// surfaces and the volumes and areas of analytic shapes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <typeinfo>

#include "foundation/fileformaterror.h"
#include "foundation/filereaderror.h"
#include "foundation/filewriteerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "geometry/curvestacktriangulation.h"
#include "meshtesting.h"
#include "support/tempdir.h"
#include "support/typelists.h"

namespace {

template <class T>
class FloatingMeshFile : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingMeshFile, FloatingElementTypes);

// The one-triangle mesh (0,0,0), (1,0,0), (0,1,0).
template <class T>
TriMesh<T> oneTriangle() {
  TriMesh<T> mesh(3, 3, 0, 0);
  mesh[0] = Vector<T>{0, 0, 0};
  mesh[1] = Vector<T>{1, 0, 0};
  mesh[2] = Vector<T>{0, 1, 0};
  mesh.addTriangle(0, 1, 2);
  return mesh;
}

template <class T>
std::string body(const TriMesh<T>& mesh) {
  std::ostringstream out;
  mesh.write(out);
  return out.str();
}

template <class T>
std::string stl(const TriMesh<T>& mesh) {
  std::ostringstream out;
  mesh.export2AsciiSTL(out);
  return out.str();
}

TYPED_TEST(FloatingMeshFile, TextBodyLineByLine) {
  using T = TypeParam;
  TriMesh<T> mesh = oneTriangle<T>();
  EXPECT_EQ(body(mesh), "# 8\n# 3\n# 3\n0 0 0 \n1 0 0 \n0 1 0 \n# 1\n0 1 2\n# 0\n");
  mesh.computeNormals();
  EXPECT_EQ(body(mesh),
            "# 8\n# 3\n# 3\n0 0 0 \n1 0 0 \n0 1 0 \n# 1\n0 1 2\n# 1\n0 0 1 \n0 0 1 \n0 0 1 \n");
  mesh[1] = Vector<T>{1000000, T(1) / T(3), T(0.5)};
  EXPECT_NE(body(mesh).find("\n1e+06 0.333333 0.5 \n"), std::string::npos);

  // Reading computes absent normals, normalises given ones and builds the
  // stars; spacing and line breaks do not matter.
  TriMesh<T> read;
  std::istringstream computed("# 8 # 3 # 3\n0 0 0 1 0 0\n0 1 0 # 1 0 1\n2 # 0");
  EXPECT_EQ(read.read(computed), 8);
  EXPECT_EQ(elements(read.getNormal(0)), (std::vector<T>{0, 0, 1}));
  EXPECT_EQ(read.star(2), (std::vector<unsigned int>{0}));
  std::istringstream given(
      "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n# 1\n0 1 2\n# 1\n0 0 5\n0 3 0\n4 0 0\n");
  read.read(given);
  EXPECT_EQ(elements(read.getNormal(0)), (std::vector<T>{0, 0, 1}));
  EXPECT_EQ(elements(read.getNormal(2)), (std::vector<T>{1, 0, 0}));
  std::istringstream none("# 8\n# 3\n# 2\n0 0 0 \n1 1 1 \n# 0\n# 0\n");
  read.read(none);
  EXPECT_EQ(read.getNumTriangles(), 0u);
  EXPECT_EQ(read.star(1), (std::vector<unsigned int>{}));
}

TYPED_TEST(FloatingMeshFile, BadBodiesChangeNothing) {
  using T = TypeParam;
  TriMesh<T> mesh = oneTriangle<T>();
  mesh.computeNormals();
  const std::string before = body(mesh);
  const auto reading = [&mesh](const std::string& text) {
    return [&mesh, text] {
      std::istringstream in(text);
      mesh.read(in);
    };
  };
  const char* const where = "int TriMesh<T>::read(istream&)";
  const auto bad = [&](const char* label, const std::string& text, const std::string& item) {
    return ErrorCase{label, reading(text), typeid(FileFormatError), where,
                     "Invalid triangle mesh body: " + item};
  };
  expectErrors(
      {bad("code", "# 6\n# 3\n# 0\n# 0\n# 0\n", "type code"),
       bad("space", "# 8\n# 0\n# 0\n# 0\n# 0\n", "space"),
       bad("huge space", "# 8\n# 17\n# 0\n# 0\n# 0\n", "space"),
       bad("count", "# 8\n# 3\n# -1\n", "vertex count"),
       bad("cut vertex", "# 8\n# 3\n# 2\n0 0 0\n1 1\n\n\n", "coordinate"),
       bad("comma", "# 8\n# 1\n# 1\n1,5\n# 0\n# 0\n", "coordinate"),
       bad("triangles", "# 8\n# 1\n# 1\n1\n# x\n", "triangle count"),
       bad("number", "# 8\n# 1\n# 2\n1\n2\n# 1\n0 1 2\n# 0\n", "vertex number"),
       bad("negative", "# 8\n# 1\n# 2\n1\n2\n# 1\n0 -1 1\n# 0\n", "vertex number"),
       bad("flag", "# 8\n# 1\n# 1\n1\n# 0\n# 2\n", "normals flag"),
       bad("no flag", "# 8\n# 1\n# 1\n1\n# 0\n", "normals flag"),
       bad("normals", "# 8\n# 1\n# 2\n1\n2\n# 0\n# 1\n1\n", "normal"),
       // Counts that the rest of the input cannot hold are refused
       // before anything is read or sized from them.
       bad("vertices beyond the end", "# 8\n# 3\n# 2000000000\n0 0 0\n", "vertex count"),
       bad("triangles beyond the end", "# 8\n# 1\n# 1\n1\n# 9\n0 0 0\n# 0\n", "triangle count"),
       // Normals to compute need faces in space 3.
       bad("plane triangle", "# 8\n# 2\n# 3\n0 0\n1 0\n0 1\n# 1\n0 1 2\n# 0\n", "space")},
      [&] { EXPECT_EQ(body(mesh), before); });
}

// Loading a mesh file of the given text fails as a bad body naming the file.
template <class T>
void expectBadMeshFile(const std::string& path, const std::string& text, const std::string& item) {
  std::ofstream(path) << text;
  expectFileError<FileFormatError>([&] { TriMesh<T>{path}; }, "int TriMesh<T>::read(istream&)",
                                   "Invalid triangle mesh body: " + item, path);
}

// An int mesh has no normals: what it saves loads back equal, also after
// a refused computeNormals, and a file holding normals is refused, naming
// the file, as any bad body is.
TEST(MeshFile, IntMeshesLoadWhatTheySave) {
  TempDir dir;
  TriMesh<int> mesh = cube<int>(3);
  EXPECT_THROW(mesh.computeNormals(), TypeError);
  EXPECT_FALSE(mesh.hasNormals());
  mesh.save(dir / "box", false);
  const TriMesh<int> loaded(dir / "box.tm");
  EXPECT_EQ(body(loaded), body(mesh));
  EXPECT_EQ(triangleList(loaded), triangleList(mesh));
  EXPECT_FALSE(loaded.hasNormals());
  EXPECT_EQ(loaded.star(0).size(), 3u);

  expectBadMeshFile<int>(dir / "normals.tm", "# 8\n# 3\n# 1\n0 0 0\n# 0\n# 1\n0 0 1\n",
                         "normals flag");
}

// A mesh of space 2 with a triangle has no normals to compute: the load is
// refused as a bad body, naming the file.
TYPED_TEST(FloatingMeshFile, PlaneTrianglesAreABadBodyOfTheFile) {
  using T = TypeParam;
  TempDir dir;
  expectBadMeshFile<T>(dir / "plane.tm", "# 8\n# 2\n# 3\n0 0\n1 0\n0 1\n# 1\n0 1 2\n# 0\n",
                       "space");
}

TYPED_TEST(FloatingMeshFile, StlLineByLine) {
  using T = TypeParam;
  TriMesh<T> mesh = oneTriangle<T>();
  mesh.setName("cell");
  EXPECT_EQ(stl(mesh),
            "solid cell\n  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n"
            "      vertex 1 0 0\n      vertex 0 1 0\n    endloop\n  endfacet\nendsolid cell\n");
  EXPECT_EQ(stl(TriMesh<T>(3, 0, 0, 0)), "solid \nendsolid \n");
  // A name cannot break the file: only its two lines are sanitised.
  mesh.setName("a\nendsolid b\x7f");
  const std::string text = stl(mesh);
  EXPECT_EQ(text.substr(0, text.find('\n')), "solid a_endsolid b_");
  EXPECT_EQ(mesh.getName(), "a\nendsolid b\x7f");
  std::istringstream parsed(text);
  EXPECT_EQ(readAsciiStl(parsed).name, "a_endsolid b_");
  // A degenerate face gets the zero normal.
  mesh[2] = Vector<T>{2, 0, 0};
  EXPECT_NE(stl(mesh).find("  facet normal 0 0 0\n"), std::string::npos);
  const TriMesh<T> flat = [] {
    TriMesh<T> m(2, 3, 0, 0);
    m.addTriangle(0, 1, 2);
    return m;
  }();
  expectError<SizeError>([&] { stl(flat); }, "Vector vectorProduct(const Vector&) const",
                         "At least one vector have a size different from 3");
}

TYPED_TEST(FloatingMeshFile, FailedStreamsAreReported) {
  using T = TypeParam;
  const TriMesh<T> mesh = oneTriangle<T>();
  std::ostringstream failed;
  failed.setstate(std::ios::failbit);
  expectError<FileWriteError>([&] { mesh.export2AsciiSTL(failed); },
                              "void TriMesh<T>::export2AsciiSTL(ostream&) const",
                              "Cannot write to file");
  expectError<FileWriteError>([&] { mesh.write(failed); }, "void TriMesh<T>::write(ostream&) const",
                              "Cannot write to file");
  std::ofstream full("/dev/full");
  if (full) {
    expectError<FileWriteError>([&] { mesh.export2AsciiSTL(full); },
                                "void TriMesh<T>::export2AsciiSTL(ostream&) const",
                                "Cannot write to file");
  }
  // Files are replaced only by a complete export.
  TempDir dir;
  const std::string path = dir / "cell.stl";
  { std::ofstream(path) << "old"; }
  TriMesh<T> broken = oneTriangle<T>();
  broken.addTriangle(0, 1, 7);
  EXPECT_THROW(broken.export2AsciiSTL(path), UsageError);
  std::ifstream kept(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
  mesh.export2AsciiSTL(path);
  std::ifstream written(path);
  EXPECT_EQ(readAsciiStl(written).facets.size(), 1u);
  expectFileError<FileWriteError>([&] { mesh.export2AsciiSTL(dir / "missing/cell.stl"); }, "",
                                  "Cannot open file for writing", dir / "missing/cell.stl");
}

TYPED_TEST(FloatingMeshFile, ShapeFilesOfTheMeshKinds) {
  using T = TypeParam;
  TempDir dir;
  TriMesh<T> mesh = cube<T>();
  mesh.computeNormals();
  mesh.save(dir / "box", false);
  const std::unique_ptr<Shape<T>> loaded = Shape<T>::loadFile(dir / "box.tm");
  auto* const reread = dynamic_cast<TriMesh<T>*>(loaded.get());
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->getName(), "box");
  EXPECT_EQ(body(*reread), body(mesh));
  EXPECT_EQ(TriMesh<T>(dir / "box.tm").volume(), T(1));

  QuadMesh<T> quads(3, 2, 3, 0, 0, true);
  quads.buildCaps();
  quads.save(dir / "grid", false);
  const std::unique_ptr<Shape<T>> grid = Shape<T>::loadFile(dir / "grid.qm");
  auto* const rereadGrid = dynamic_cast<QuadMesh<T>*>(grid.get());
  ASSERT_NE(rereadGrid, nullptr);
  EXPECT_TRUE(rereadGrid->isOpen());
  EXPECT_EQ(rereadGrid->getWidth(), 3);
  QuadMesh<T> closed = *cylinderStack<T>(1, 1, 2, 8).resample(2, 8);
  closed.buildCaps();
  closed.save(dir / "capped", false);
  const QuadMesh<T> capless(dir / "capped.qm");
  EXPECT_FALSE(capless.isOpen());
  EXPECT_FALSE(capless.hasBeginCap());
  expectFileError<FileReadError>([&] { TriMesh<T>(dir / "absent.tm"); },
                                 "Shape<T>::load(const string&)", "Cannot open file for reading",
                                 dir / "absent.tm");
}

// The STL of a surface, read back by the independent reader.
template <class T>
StlSolid exported(const TriMesh<T>& mesh) {
  std::istringstream in(stl(mesh));
  return readAsciiStl(in);
}

TYPED_TEST(FloatingMeshFile, ClosedSurfacesOfAnalyticShapes) {
  using T = TypeParam;
  // Stated tolerances: the relative error of an inscribed polygon of n
  // sides, about (2 pi / n)^2 / 6 in area, plus the flat polar caps and
  // the six printed digits.
  struct Shape3 {
    const char* name;
    std::unique_ptr<TriMesh<T>> mesh;
    double volume;
    double area;
    double tolerance;
  };
  const double r = 10;
  std::vector<Shape3> shapes;
  shapes.push_back({"sphere", sphereStack<T>(r, 40, 64).resample(40, 64)->toTriMesh(true),
                    4.0 / 3 * kPi * r * r * r, 4 * kPi * r * r, 5e-3});
  shapes.push_back({"cylinder", cylinderStack<T>(r, 30, 7, 96).resample(7, 96)->toTriMesh(true),
                    kPi * r * r * 30, 2 * kPi * r * r + 2 * kPi * r * 30, 1e-3});
  for (Shape3& s : shapes) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(closedSurfaceDefect(triangleList(*s.mesh)), "");
    const StlSolid solid = exported(*s.mesh);
    EXPECT_EQ(solid.facets.size(), s.mesh->getNumTriangles());
    EXPECT_EQ(closedSurfaceDefect(weldedTriangles(solid.facets)), "");
    EXPECT_NEAR(stlVolume(solid.facets), s.volume, s.volume * s.tolerance);
    EXPECT_NEAR(stlArea(solid.facets), s.area, s.area * s.tolerance);
    EXPECT_NEAR(static_cast<double>(s.mesh->volume()), s.volume, s.volume * s.tolerance);
    EXPECT_NEAR(static_cast<double>(s.mesh->area()), s.area, s.area * s.tolerance);
    // Every facet normal is the unit normal of its corners' order.
    for (const StlFacet& f : solid.facets) {
      const double n = std::sqrt(f.normal[0] * f.normal[0] + f.normal[1] * f.normal[1] +
                                 f.normal[2] * f.normal[2]);
      ASSERT_NEAR(n, 1, 1e-5);
    }
  }

  // A torus as a tube of circles around its ring: the export of the quad
  // mesh stays an open tube, whose two end rings coincide.
  const double ring = 20;
  const QuadMesh<T> torus = torusMesh<T>(ring, 5, 72, 40);
  const StlSolid tube = exported(*torus.toTriMesh(false));
  EXPECT_EQ(closedSurfaceDefect(weldedTriangles(tube.facets)), "");
  const double torusVolume = 2 * kPi * kPi * ring * 25;
  const double torusArea = 4 * kPi * kPi * ring * 5;
  // Polygons of 40 and 72 sides: about 0.4 % and 0.13 % below the torus.
  EXPECT_NEAR(stlVolume(tube.facets), torusVolume, torusVolume * 8e-3);
  EXPECT_NEAR(stlArea(tube.facets), torusArea, torusArea * 8e-3);
  const StlSolid open = exported(*cylinderStack<T>(r, 30, 7, 64).resample(7, 64)->toTriMesh(false));
  EXPECT_NE(closedSurfaceDefect(weldedTriangles(open.facets)), "");
}

TEST(MeshFile, TiledContoursMeasureTheSurfaceArea) {
  // The morphometry's road: double contours tiled by the arc-length rule.
  CurveStackTriangulation<double> tiling(cylinderStack<double>(10, 30, 16, 200), 2);
  const double lateral = 2 * kPi * 10 * 30;
  EXPECT_NEAR(tiling.getTriMesh().area(), lateral, lateral * 2e-4);
  std::istringstream in([&] {
    std::ostringstream out;
    tiling.getTriMesh().export2AsciiSTL(out);
    return out.str();
  }());
  EXPECT_NEAR(stlArea(readAsciiStl(in).facets), lateral, lateral * 2e-4);
}

}  // namespace
