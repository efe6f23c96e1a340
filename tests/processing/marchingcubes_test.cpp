// Iso-surface extraction: the mesh against the plain passes of the cell
// operations, closed surfaces on random fields and on every case index, a
// sampled sphere's area and volume, and the border and refusal cases.
#include "processing/marchingcubes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/valueerror.h"
#include "support/expecterror.h"

namespace {

using Triangle = std::array<unsigned int, 3>;

std::vector<std::array<float, 3>> verticesOf(const Vertices<float>& mesh) {
  std::vector<std::array<float, 3>> out;
  for (int n = 0; n < mesh.getNumVertices(); ++n)
    out.push_back({mesh[n][0], mesh[n][1], mesh[n][2]});
  return out;
}

std::vector<Triangle> trianglesOf(const TriMesh<float>& mesh) {
  std::vector<Triangle> out;
  for (unsigned int t = 0; t < mesh.getNumTriangles(); ++t) {
    const Vector<unsigned int>& v = mesh.getTriangleIndexes(t);
    out.push_back({v[0], v[1], v[2]});
  }
  return out;
}

// Every edge in exactly two triangles, once in each direction.
::testing::AssertionResult isClosed(const std::vector<Triangle>& triangles) {
  std::map<std::pair<unsigned int, unsigned int>, int> uses;
  for (const Triangle& t : triangles)
    for (int q = 0; q < 3; ++q) ++uses[{t[q], t[(q + 1) % 3]}];
  for (const auto& [edge, n] : uses) {
    const auto back = uses.find({edge.second, edge.first});
    if (n != 1 || back == uses.end() || back->second != 1)
      return ::testing::AssertionFailure()
             << "edge " << edge.first << "-" << edge.second << " used " << n << " times, back "
             << (back == uses.end() ? 0 : back->second);
  }
  return ::testing::AssertionSuccess();
}

// The lattice pass of computeVertices into fresh index vectors (every
// entry -1 first) and vertex lists, on the volume and mode mc holds.
template <class T>
struct LatticePass {
  Vector<int> index[3];
  Vertices<float> lists[3] = {Vertices<float>(3, 0, 0, 0), Vertices<float>(3, 0, 0, 0),
                              Vertices<float>(3, 0, 0, 0)};

  LatticePass(MarchingCubes<T>& mc, const VoxelMatrix<T>& v, T iso, bool closed) {
    const std::array<int, 3> counts =
        MarchingCubes<T>::edgeCounts(v.getSize1(), v.getSize2(), v.getSize3(), closed);
    for (int a = 0; a < 3; ++a) {
      index[a].setSize(counts[a]);
      index[a].fill(-1);
    }
    mc.computeVertices(iso, lists[0], index[0], lists[1], index[1], lists[2], index[2]);
  }
};

// The extraction as the cell operations spell it out: the lattice pass into
// index vectors over the whole lattice, the merged vertex list, then every
// cell through fillCube and addTriangles. Then the walls: a triangle whose
// three vertices lie on the edges of one face of its cell is a wall of that
// lattice face, and the walls of faces that both neighbouring cells lay are
// left out.
template <class T>
struct PlainExtraction {
  std::vector<std::array<float, 3>> vertices;
  std::vector<Triangle> triangles;
  unsigned long impossible = 0;

  PlainExtraction(const VoxelMatrix<T>& v, T iso, bool closed) {
    MarchingCubes<T> mc;
    mc.setVolume(v, closed);
    const int s[3] = {v.getSize1(), v.getSize2(), v.getSize3()};
    const std::array<int, 3> counts = MarchingCubes<T>::edgeCounts(s[0], s[1], s[2], closed);
    LatticePass<T> pass(mc, v, iso, closed);
    Vector<int>(&index)[3] = pass.index;
    Vertices<float>(&lists)[3] = pass.lists;
    const int nx = lists[0].getNumVertices();
    const int ny = lists[1].getNumVertices();
    lists[1].append(lists[2]);
    lists[0].append(lists[1]);
    for (int e = 0; e < counts[1]; ++e)
      if (index[1][e] >= 0) index[1][e] += nx;
    for (int e = 0; e < counts[2]; ++e)
      if (index[2][e] >= 0) index[2][e] += nx + ny;
    unsigned int offset = static_cast<unsigned int>(lists[0].getNumVertices());

    // Vertex number -> its lattice edge (axis, point).
    std::map<unsigned int, std::array<int, 4>> edgeOf;
    const int start = closed ? -1 : 0;
    for (int a = 0; a < 3; ++a)
      for (int i = start; i < s[0] - (a == 0 && !closed); ++i)
        for (int j = start; j < s[1] - (a == 1 && !closed); ++j)
          for (int k = start; k < s[2] - (a == 2 && !closed); ++k) {
            const int n = index[a][mc.forIdx(i, j, k, a)];
            if (n >= 0) edgeOf[static_cast<unsigned int>(n)] = {a, i, j, k};
          }

    Vertices<float> inside(3, 0, 0, 0);
    std::vector<Vector<unsigned int>> found;
    std::vector<T> cube(8);
    std::map<std::array<int, 4>, std::vector<std::pair<int, std::size_t>>> walls;
    const int end[3] = {closed ? s[0] : s[0] - 1, closed ? s[1] : s[1] - 1,
                        closed ? s[2] : s[2] - 1};
    for (int i = start; i < end[0]; ++i)
      for (int j = start; j < end[1]; ++j)
        for (int k = start; k < end[2]; ++k) {
          mc.setPosition(i, j, k);
          const unsigned char c = mc.fillCube(iso, cube);
          const std::size_t before = found.size();
          mc.addTriangles(c, cube, found, inside, lists[0], index[0], lists[1], index[1], lists[2],
                          index[2], offset);
          const int cell[3] = {i, j, k};
          for (std::size_t t = before; t < found.size(); ++t) {
            for (int b = 0; b < 3; ++b)
              for (int side = 0; side < 2; ++side) {
                const int q = cell[b] + 1 - side;  // side 0: the cell lies below
                bool onFace = true;
                for (int m = 0; m < 3; ++m) {
                  const auto e = edgeOf.find(found[t][m]);
                  onFace =
                      onFace && e != edgeOf.end() && e->second[0] != b && e->second[1 + b] == q;
                }
                if (!onFace) continue;
                std::array<int, 4> face = {b, cell[0], cell[1], cell[2]};
                face[1 + b] = q;
                walls[face].push_back({side, t});
              }
          }
        }
    impossible = mc.impossibleCells();
    std::set<std::size_t> dropped;
    for (const auto& [face, list] : walls) {
      std::set<int> sides;
      for (const auto& w : list) sides.insert(w.first);
      if (sides.size() == 2)
        for (const auto& w : list) dropped.insert(w.second);
    }
    for (std::size_t t = 0; t < found.size(); ++t)
      if (dropped.count(t) == 0) triangles.push_back({found[t][0], found[t][1], found[t][2]});
    lists[0].append(inside);
    vertices = verticesOf(lists[0]);
  }
};

// The merged edge vertices and index vectors of a 2 x 2 x 2 volume in open
// mode: its one cell.
struct Crossings {
  Vertices<float> merged = Vertices<float>(3, 0, 0, 0);
  Vector<int> index[3];
  unsigned int offset = 0;

  Crossings(MarchingCubes<double>& mc, const VoxelMatrix<double>& v) {
    mc.setVolume(v, false);
    Vertices<float> lists[3] = {Vertices<float>(3, 0, 0, 0), Vertices<float>(3, 0, 0, 0),
                                Vertices<float>(3, 0, 0, 0)};
    for (int a = 0; a < 3; ++a) {
      index[a].setSize(4);
      index[a].fill(-1);
    }
    mc.computeVertices(0.0, lists[0], index[0], lists[1], index[1], lists[2], index[2]);
    int shift = 0;
    for (int a = 0; a < 3; ++a) {
      for (int e = 0; e < 4; ++e)
        if (index[a][e] >= 0) index[a][e] += shift;
      shift += lists[a].getNumVertices();
      merged.append(lists[a]);
    }
    offset = static_cast<unsigned int>(shift);
  }
};

template <class T>
VoxelMatrix<T> randomField(std::mt19937& random, int s1, int s2, int s3, double scale) {
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  VoxelMatrix<T> v(s1, s2, s3);
  for (int k = 0; k < s3; ++k)
    for (int i = 0; i < s1; ++i)
      for (int j = 0; j < s2; ++j) v(i, j, k) = static_cast<T>(scale * value(random));
  return v;
}

template <class T>
class MarchingCubesMesh : public ::testing::Test {};
using MeshTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(MarchingCubesMesh, MeshTypes);

// The layer-by-layer extraction against the plain passes, vertex for vertex
// and triangle for triangle, in both modes; integer fields include samples
// equal to the iso value. The last field is long enough along the third
// axis for the layers to be read in several bands of planes.
TYPED_TEST(MarchingCubesMesh, MatchesThePlainPassesBitForBit) {
  using T = TypeParam;
  const unsigned int seed = 20240613;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 0; round <= 16; ++round) {
    const bool last = round == 16;
    const int s1 = last ? 3 : 1 + static_cast<int>(random() % 7);
    const int s2 = last ? 4 : 1 + static_cast<int>(random() % 7);
    const int s3 = last ? 37 : 1 + static_cast<int>(random() % 7);
    const VoxelMatrix<T> v = randomField<T>(random, s1, s2, s3, std::is_integral_v<T> ? 3.0 : 1.0);
    for (const bool closed : {true, false}) {
      SCOPED_TRACE(std::to_string(s1) + " x " + std::to_string(s2) + " x " + std::to_string(s3) +
                   (closed ? " closed" : " open"));
      const PlainExtraction<T> plain(v, T(0), closed);
      MarchingCubes<T> mc;
      const TriMesh<float> mesh = mc.buildMesh(v, T(0), closed);
      EXPECT_EQ(verticesOf(mesh), plain.vertices);
      EXPECT_EQ(trianglesOf(mesh), plain.triangles);
      EXPECT_EQ(mc.impossibleCells(), plain.impossible);
    }
  }
}

// The lattice pass finds, axis by axis and in lattice order, exactly the
// edges whose half cubes (fillHalfCube*) hold values on both sides of the
// iso value; a NaN sample is on neither side.
TYPED_TEST(MarchingCubesMesh, TheLatticePassFindsTheCrossingsOfTheHalfCubes) {
  using T = TypeParam;
  const unsigned int seed = 20261214;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 0; round < 12; ++round) {
    const int s[3] = {1 + static_cast<int>(random() % 6), 1 + static_cast<int>(random() % 6),
                      1 + static_cast<int>(random() % 6)};
    VoxelMatrix<T> v = randomField<T>(random, s[0], s[1], s[2], std::is_integral_v<T> ? 3.0 : 1.0);
    if constexpr (!std::is_integral_v<T>) v(0, 0, 0) = std::numeric_limits<T>::quiet_NaN();
    for (const bool closed : {true, false}) {
      MarchingCubes<T> mc;
      mc.setVolume(v, closed);
      const LatticePass<T> pass(mc, v, T(0), closed);
      const Vector<int>(&index)[3] = pass.index;
      const Vertices<float>(&lists)[3] = pass.lists;
      std::vector<std::array<int, 3>> expected[3];
      std::vector<T> half(4);
      const int start = closed ? -1 : 0;
      for (int i = start; i < s[0]; ++i)
        for (int j = start; j < s[1]; ++j)
          for (int k = start; k < s[2]; ++k) {
            mc.setPosition(i, j, k);
            if (closed)
              mc.fillHalfCubeClosedSurface(T(0), half);
            else
              mc.fillHalfCubeOpenSurface(T(0), half);
            for (int a = 0; a < 3; ++a)
              if ((half[0] >= T(0) && half[1 + a] < T(0)) ||
                  (half[0] < T(0) && half[1 + a] >= T(0)))
                expected[a].push_back({i, j, k});
          }
      // Each found edge holds its position in the axis's list, in lattice
      // order; no other edge holds one.
      for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(std::string(closed ? "closed" : "open") + " axis " + std::to_string(a));
        ASSERT_EQ(lists[a].getNumVertices(), static_cast<int>(expected[a].size()));
        for (std::size_t n = 0; n < expected[a].size(); ++n) {
          const std::array<int, 3>& p = expected[a][n];
          EXPECT_EQ(index[a][mc.forIdx(p[0], p[1], p[2], a)], static_cast<int>(n));
        }
      }
    }
  }
}

TEST(MarchingCubes, ClosedMeshesOfRandomFieldsAreClosed) {
  const unsigned int seed = 20240614;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> level(-2, 1);
  for (int round = 0; round < 60; ++round) {
    const int s1 = 2 + static_cast<int>(random() % 9);
    const int s2 = 2 + static_cast<int>(random() % 9);
    const int s3 = 2 + static_cast<int>(random() % 9);
    // Raw values, the same scaled to 1e-4, and levels -2, -1, 1, 2 (exact
    // ties).
    VoxelMatrix<float> v = randomField<float>(random, s1, s2, s3, round % 3 == 1 ? 1e-4 : 1.0);
    if (round % 3 == 2) {
      for (int k = 0; k < s3; ++k)
        for (int i = 0; i < s1; ++i)
          for (int j = 0; j < s2; ++j) {
            const int l = level(random);
            v(i, j, k) = static_cast<float>(l >= 0 ? l + 1 : l);
          }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    MarchingCubes<float> mc;
    const TriMesh<float> mesh = mc.buildMesh(v, 0.0f, true);
    EXPECT_TRUE(isClosed(trianglesOf(mesh)));
    EXPECT_EQ(mc.impossibleCells(), 0u);
  }
}

// Fields whose magnitudes spread over eight decades, signs at random: the
// fields of these seeds (found among the first two thousand) open a hole
// where ties are judged against a bare FLT_EPSILON, since one of their
// case-13 cells then meets a pattern the tables mark impossible.
TEST(MarchingCubes, FieldsOfManyDecadesAreClosed) {
  for (const unsigned int seed : {28u, 494u, 1307u, 1730u, 1852u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int s1 = 2 + static_cast<int>(random() % 9);
    const int s2 = 2 + static_cast<int>(random() % 9);
    const int s3 = 2 + static_cast<int>(random() % 9);
    std::uniform_real_distribution<double> sign(-1.0, 1.0);
    std::uniform_real_distribution<double> decade(-6.0, 2.0);
    VoxelMatrix<float> v(s1, s2, s3);
    for (int k = 0; k < s3; ++k)
      for (int i = 0; i < s1; ++i)
        for (int j = 0; j < s2; ++j) {
          const double s = sign(random) < 0 ? -1.0 : 1.0;
          v(i, j, k) = static_cast<float>(s * std::pow(10.0, decade(random)));
        }
    MarchingCubes<float> mc;
    const TriMesh<float> mesh = mc.buildMesh(v, 0.0f, true);
    EXPECT_TRUE(isClosed(trianglesOf(mesh)));
    EXPECT_EQ(mc.impossibleCells(), 0u);
  }
}

// The triangles a single cell emits through the cell operations, and
// whether it made an inside vertex: what shows the branch it took.
std::pair<int, bool> cellBranch(MarchingCubes<double>& mc, const VoxelMatrix<double>& v) {
  Crossings cell(mc, v);
  std::vector<double> cube(8);
  std::vector<Vector<unsigned int>> triangles;
  Vertices<float> inside(3, 0, 0, 0);
  mc.setPosition(0, 0, 0);
  const unsigned char caseIndex = mc.fillCube(0.0, cube);
  mc.addTriangles(caseIndex, cube, triangles, inside, cell.merged, cell.index[0], cell.merged,
                  cell.index[1], cell.merged, cell.index[2], cell.offset);
  return {static_cast<int>(triangles.size()), inside.getNumVertices() > 0};
}

const int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                           {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

VoxelMatrix<double> cellOf(const double (&corners)[8]) {
  VoxelMatrix<double> v(2, 2, 2);
  for (int p = 0; p < 8; ++p) v(kCorner[p][0], kCorner[p][1], kCorner[p][2]) = corners[p];
  return v;
}

// A table row as the emitter takes it, a row of char: edge codes become the
// numbers of the current cell's crossings, code 12 the inside vertex given.
// Corner 0 alone above the iso value crosses edges 0, 3 and 8, numbered 0,
// 1 and 2 (one per axis, first axis first); its table row is (0, 8, 3).
TEST(MarchingCubes, CubeTrianglesFromACharRow) {
  MarchingCubes<double> mc;
  const VoxelMatrix<double> v = cellOf({1, -1, -1, -1, -1, -1, -1, -1});
  Crossings cell(mc, v);
  mc.setPosition(0, 0, 0);
  const char row[] = {0, 8, 3, 3, 12, 0};
  std::vector<Vector<unsigned int>> triangles;
  mc.addCubeTriangles(row, 2, triangles, cell.index[0], cell.index[1], cell.index[2], 77);
  ASSERT_EQ(triangles.size(), 2u);
  EXPECT_EQ(triangles[0], (Vector<unsigned int>{0, 2, 1}));
  EXPECT_EQ(triangles[1], (Vector<unsigned int>{1, 77, 0}));

  std::vector<double> cube(8);
  std::vector<Vector<unsigned int>> fromTables;
  Vertices<float> inside(3, 0, 0, 0);
  mc.addTriangles(mc.fillCube(0.0, cube), cube, fromTables, inside, cell.merged, cell.index[0],
                  cell.merged, cell.index[1], cell.merged, cell.index[2], cell.offset);
  ASSERT_EQ(fromTables.size(), 1u);
  EXPECT_EQ(fromTables[0], triangles[0]);
}

// One cell for each branch of the ambiguous cases that random cells reach
// (found by a random search over magnitudes of several ranges, seed 5, and
// frozen): the cell takes its branch, and the closed mesh around it is
// closed. The branches that lay a tunnel from a reference-edge interior
// test (6.1.2, 7.4.2, 12.1.2, 13.5.2) were never met in 300,000 cells per
// configuration; the build checks their rows.
TEST(MarchingCubes, EachBranchOfTheAmbiguousCases) {
  struct BranchCell {
    const char* branch;
    int caseIndex;
    int triangles;
    bool inside;
    double corners[8];
  };
  const BranchCell cells[] = {
      {"3.1",
       5,
       2,
       false,
       {0.055180120799223235, -0.83132784019008565, 0.36373689542680959, -0.97944499783185568,
        -0.089821034224799645, -0.3967366066322997, -0.35413804295610352, -0.48663799849301997}},
      {"3.2",
       5,
       4,
       false,
       {19.009247924652655, -6.3578490381557806, 2.4516304091387005, -6.7994163480999168,
        -0.21336359367173188, -4.8853240267104798, -0.096849660100646828, -0.16947133179526078}},
      {"4.1.1",
       20,
       2,
       false,
       {-0.62482239143578944, -0.66423016510215283, 0.27453177058377803, -0.18767806595347397,
        0.63337934093860437, -0.89289766929493408, -0.090714048028214755, -0.050921083508217856}},
      {"4.1.2",
       20,
       6,
       false,
       {-0.0016705605401998865, -0.94580376407054112, 0.046284467310550456, -1.4928389168084178e-06,
        0.13172420280953079, -0.001857665008367828, -0.25690387612288429, -0.00076419829272152693}},
      {"6.2",
       21,
       5,
       false,
       {0.53134469457744704, -0.061005519249654347, 0.019490423615223414, -0.16327010297868699,
        0.33761205839644925, -0.86009984121872018, -0.29767480226834381, -0.93247406781287501}},
      {"6.1.1",
       21,
       3,
       false,
       {3.572741452847755, -1.9676325646763013, 0.055887738679165667, -6.6869590221189634,
        0.09571778007616881, -18.839808319764799, -0.16167499137227542, -0.11011371661830938}},
      {"7.1",
       26,
       3,
       false,
       {-0.43009864386487318, 0.00051233625676186921, -0.3040535799971536, 0.0001066802301698836,
        0.019044340358885588, -0.25198159742644438, -0.00065510511733739437, -0.23213035784084518}},
      {"7.2",
       26,
       5,
       false,
       {-0.84730928196413047, 0.96896195121737116, -0.28522294418958338, 0.16627620090151127,
        0.58305016030440571, -0.34120710966013923, -0.075580717505704206, -0.6714836257332335}},
      {"7.3",
       26,
       9,
       true,
       {-1.5109767716707947, 0.14390593838608876, -0.063078304579156641, 1.4353089152667273,
        0.21823315928170525, -0.12873080616215829, -0.33156511426692553, -0.18918917668456495}},
      {"7.4.1",
       26,
       5,
       false,
       {-0.95366741204396555, 0.91423316592959858, -0.063273954508147268, 5.7172197752318796,
        3.7590562717626992, -2.0796980852229021, -12.558432434233692, -0.053273559138791032}},
      {"10.1.1",
       60,
       4,
       false,
       {-0.28883326267367088, -0.054243304732535025, 0.001280134142171337, 0.040724064123247389,
        0.085912275993121109, 0.37241003898394415, -0.93622740427329743, -0.33248491211873404}},
      {"10.1.1_",
       60,
       4,
       false,
       {-7.4963278972514544, -2.5583772019192819, 1.2250617446296359, 3.5626680139027065,
        4.6445420076787132, 3.5377049442951742, -0.099665664176232127, -0.068199184108755029}},
      {"10.1.2",
       60,
       8,
       false,
       {-0.20544173979704933, -0.66358663801810924, 0.42857521006237825, 0.67186259248489422,
        0.15874118161459078, 0.93681503722989656, -0.62231401098222638, -0.58812444009730647}},
      {"10.2",
       60,
       8,
       true,
       {-0.861928645608251, -0.58382601594364159, 0.51715085360090463, 0.71912006480831991,
        0.9340311568648878, 0.66628224519442458, -0.55869231922525442, -0.80221277194383489}},
      {"10.2_",
       60,
       8,
       true,
       {-0.12386109257707799, -0.67689569908580338, 0.91819612370641335, 0.86589993698286394,
        0.29066440740229976, 0.36868817212473204, -0.80195348728040283, -0.9150814498069908}},
      {"12.1.1",
       30,
       4,
       false,
       {-0.20283737938926227, 0.33422165675205262, 0.5521621782377506, 0.37447720661710659,
        0.037189509382717763, -0.070336626723146001, -0.98436418947864601, -0.23883856422205157}},
      {"12.1.1_",
       30,
       4,
       false,
       {-0.15345738719679949, 0.69694006070847525, 0.7400108161844714, 0.069467017090716385,
        0.69300595000350795, -0.89701349369789796, -0.56868209001292758, -0.090482178690994008}},
      {"12.2",
       30,
       8,
       true,
       {-0.074168738279999535, 0.0054551791249659223, 0.00017691437695432644, 0.31407938348798031,
        0.45353901695729687, -0.63193322386798911, -0.071150812928765447, -0.0012190487264598147}},
      {"12.2_",
       30,
       8,
       true,
       {-0.67191308920264392, 4.1492510233801667, 4.8246024068513123, 0.34633761132210661,
        10.648504812384038, -8.8550672897142348, -6.0701642163200669, -12.107605782769541}},
      {"13.1",
       90,
       4,
       false,
       {-0.79071559067776231, 1.2490070353139204e-05, -0.0019727628629826566, 0.60984317477528249,
        0.028154506364680105, -0.00028208943246866268, 9.9693750855032324e-06,
        -0.19356068645771779}},
      {"13.1_",
       90,
       4,
       false,
       {-13.201405088373221, 7.0996327660911476, -0.32638855047721438, 2.686809164258587,
        4.2606108729223058, -2.2308666825106207, 9.7656917151813865, -0.086059931170187218}},
      {"13.2",
       90,
       6,
       false,
       {-0.71103742218728705, 0.57712412032490013, -0.9958099667614484, 0.66406594570905675,
        0.54187464298211929, -0.97601129215149229, 0.99620212810573627, -0.63756561369933884}},
      {"13.2_",
       90,
       6,
       false,
       {-8.8563959961025311, 0.63693653041961551, -0.28467433705079986, 6.2054668356983518,
        0.95966767026609712, -0.1260921058359637, 1.0473175409334208, -0.37876046661121437}},
      {"13.3",
       90,
       10,
       true,
       {-0.32187950666334275, 0.86707330817106165, -0.71766017182386221, 0.14255943997200343,
        0.49592307910813799, -0.82405031316866895, 0.74008214139607031, -0.98941812337476565}},
      {"13.3_",
       90,
       10,
       true,
       {-0.093083926543100368, 0.13142052715793379, -0.12881058094333406, 5.6944816904840669,
        0.30380242851133737, -4.9298827085591546, 2.4588102735419795, -0.13784522702397026}},
      {"13.4",
       90,
       12,
       true,
       {-0.62978026292491784, 0.93107371001331374, -0.33364647241644907, 0.28302095909750552,
        0.3459447728206213, -0.46417290293763352, 0.40179173229507925, -0.7141233643932311}},
      {"13.5.1",
       90,
       6,
       false,
       {-0.92573695235736919, 0.87855172030910489, -0.59081392697923973, 0.78954062549769144,
        0.58261478450958448, -0.67444900869161706, 0.68180894498319511, -0.8872826727398514}},
  };
  MarchingCubes<double> mc;
  for (const BranchCell& c : cells) {
    SCOPED_TRACE(c.branch);
    const VoxelMatrix<double> v = cellOf(c.corners);
    std::vector<double> cube(8);
    mc.setVolume(v, false);
    mc.setPosition(0, 0, 0);
    ASSERT_EQ(mc.fillCube(0.0, cube), c.caseIndex);
    EXPECT_EQ(cellBranch(mc, v), std::make_pair(c.triangles, c.inside));
    const TriMesh<float> mesh = mc.buildMesh(v, 0.0, true);
    EXPECT_TRUE(isClosed(trianglesOf(mesh)));
  }
}

// Every configuration of one cell, with random magnitudes over a wide
// range: the closed mesh around it is closed.
TEST(MarchingCubes, EveryCaseIndexGivesAClosedMesh) {
  const unsigned int seed = 20240615;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> exponent(-3.0, 3.0);
  MarchingCubes<double> mc;
  for (int caseIndex = 1; caseIndex < 255; ++caseIndex) {
    for (int draw = 0; draw < 6; ++draw) {
      double corners[8];
      for (int p = 0; p < 8; ++p) {
        const double m = std::exp(exponent(random));
        corners[p] = (caseIndex >> p) & 1 ? m : -m;
      }
      const TriMesh<float> mesh = mc.buildMesh(cellOf(corners), 0.0, true);
      ASSERT_TRUE(isClosed(trianglesOf(mesh))) << "case index " << caseIndex << ", draw " << draw;
      EXPECT_EQ(mc.impossibleCells(), 0u) << caseIndex;
    }
  }
}

// Scaling the samples and the iso value together by a power of two scales
// every corner value exactly: no decision may change.
TEST(MarchingCubes, ScalingTheDataChangesNothing) {
  const unsigned int seed = 20240616;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const float scale = std::ldexp(1.0f, -14);
  MarchingCubes<float> mc;
  for (int round = 0; round < 12; ++round) {
    const VoxelMatrix<float> v = randomField<float>(random, 7, 6, 8, 1.0);
    VoxelMatrix<float> scaled = v;
    scaled *= scale;
    const TriMesh<float> mesh = mc.buildMesh(v, 0.125f, true);
    const TriMesh<float> small = mc.buildMesh(scaled, 0.125f * scale, true);
    EXPECT_EQ(verticesOf(small), verticesOf(mesh));
    EXPECT_EQ(trianglesOf(small), trianglesOf(mesh));
  }
}

// A cell whose faces mix tiny and ordinary products (found by a random
// search of fields with a wide range of magnitudes): judged against an
// absolute epsilon, some of its faces tie and others do not, in a pattern
// that the case-13 tables mark impossible, and the cell would leave a hole.
TEST(MarchingCubes, AWideRangeOfMagnitudesLeavesNoHole) {
  const double corners[8] = {-5.4522961601341259e-06, 0.010891337439374446,   -0.016408764376366153,
                             7.8622772663287885e-07,  1.0000000000000001e-09, -0.0644821726161139,
                             0.15508475711612005,     -0.00016692343575376285};
  const int offset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  VoxelMatrix<double> v(2, 2, 2);
  for (int p = 0; p < 8; ++p) v(offset[p][0], offset[p][1], offset[p][2]) = corners[p];
  MarchingCubes<double> mc;
  const TriMesh<float> mesh = mc.buildMesh(v, 0.0, true);
  EXPECT_EQ(mc.impossibleCells(), 0u);
  EXPECT_TRUE(isClosed(trianglesOf(mesh)));
}

TEST(MarchingCubes, ASampledSphereHasItsAreaAndVolume) {
  const int n = 40;
  const double radius = 14.0;
  const double c = 19.3;
  VoxelMatrix<float> v(n, n, n);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        v(i, j, k) = static_cast<float>(
            radius - std::sqrt((i - c) * (i - c) + (j - c) * (j - c) + (k - c) * (k - c)));
  MarchingCubes<float> mc;
  const TriMesh<float> mesh = mc.buildMesh(v, 0.0f, true);
  EXPECT_TRUE(isClosed(trianglesOf(mesh)));
  // Chords cut inside the sphere: the flat triangles lose a little area and
  // volume, well within 1%.
  EXPECT_NEAR(mesh.area(), 4 * M_PI * radius * radius, 0.01 * 4 * M_PI * radius * radius);
  const double volume = 4.0 / 3.0 * M_PI * radius * radius * radius;
  EXPECT_NEAR(-mesh.volume(), volume, 0.01 * volume) << "triangles face the inside";
}

// One sample above the iso value: six vertices on the lattice edges leaving
// it and eight triangles, one per cell around it, facing the sample.
TEST(MarchingCubes, OneSampleAboveTheIsoValue) {
  VoxelMatrix<float> v(5, 5, 5);
  v.fill(0.0f);
  v(2, 2, 2) = 1.0f;
  MarchingCubes<float> mc;
  for (const bool closed : {true, false}) {
    const TriMesh<float> mesh = mc.buildMesh(v, 0.5f, closed);
    ASSERT_EQ(mesh.getNumVertices(), 6);
    ASSERT_EQ(mesh.getNumTriangles(), 8u);
    EXPECT_TRUE(isClosed(trianglesOf(mesh)));
    for (int n = 0; n < 6; ++n) EXPECT_EQ(mesh.star(static_cast<unsigned int>(n)).size(), 4u);
    for (const Triangle& t : trianglesOf(mesh)) {
      const Vector<float> a = mesh[static_cast<int>(t[0])];
      const Vector<float> normal =
          (Vector<float>(mesh[static_cast<int>(t[1])]) - a)
              .vectorProduct(Vector<float>(mesh[static_cast<int>(t[2])]) - a);
      EXPECT_GT(normal.scalarProduct(Vector<float>{2, 2, 2} - a), 0.0f);
    }
  }
  // A sample equal to the iso value counts as above it.
  EXPECT_EQ(mc.buildMesh(v, 1.0f, true).getNumTriangles(), 8u);

  // On the border: closed mode closes the surface there; open mode keeps
  // the triangles of the cells inside the volume.
  VoxelMatrix<float> border(5, 5, 5);
  border.fill(0.0f);
  border(0, 2, 2) = 1.0f;
  const TriMesh<float> closed = mc.buildMesh(border, 0.5f, true);
  EXPECT_EQ(closed.getNumTriangles(), 8u);
  EXPECT_TRUE(isClosed(trianglesOf(closed)));
  EXPECT_EQ(mc.buildMesh(border, 0.5f, false).getNumTriangles(), 4u);
}

TEST(MarchingCubes, VolumesEntirelyOnOneSide) {
  VoxelMatrix<double> below(3, 4, 2);
  below.fill(-1.0);
  MarchingCubes<double> mc;
  for (const bool closed : {true, false}) {
    const TriMesh<float> mesh = mc.buildMesh(below, 0.0, closed);
    EXPECT_EQ(mesh.getNumVertices(), 0);
    EXPECT_EQ(mesh.getNumTriangles(), 0u);
  }
  // All above: a closed box around the whole volume, its vertices on the
  // outermost samples; the border cells' corner triangles are degenerate, so
  // a vertex normal is a unit vector or zero.
  VoxelMatrix<double> above(3, 3, 3);
  above.fill(2.0);
  const TriMesh<float> box = mc.buildMesh(above, 0.0, true);
  EXPECT_GT(box.getNumTriangles(), 0u);
  EXPECT_TRUE(isClosed(trianglesOf(box)));
  for (int n = 0; n < box.getNumVertices(); ++n) {
    bool outer = false;
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(box[n][c] == 0.0f || box[n][c] == 1.0f || box[n][c] == 2.0f) << n;
      outer = outer || box[n][c] == 0.0f || box[n][c] == 2.0f;
    }
    EXPECT_TRUE(outer) << n;
    const float length = box.getNormal(n).norm();
    EXPECT_TRUE(length == 0.0f || std::abs(length - 1.0f) < 1e-6f) << length;
  }
  EXPECT_EQ(mc.buildMesh(above, 0.0, false).getNumTriangles(), 0u);
}

TEST(MarchingCubes, EmptyAndSingleLayerVolumes) {
  MarchingCubes<float> mc;
  for (const bool closed : {true, false}) {
    const TriMesh<float> none = mc.buildMesh(VoxelMatrix<float>(0, 4, 4), 0.0f, closed);
    EXPECT_EQ(none.getNumVertices(), 0);
    EXPECT_EQ(none.getNumTriangles(), 0u);
  }
  VoxelMatrix<float> layer(4, 5, 1);
  layer.fill(-1.0f);
  layer(1, 1, 0) = layer(1, 2, 0) = layer(3, 4, 0) = 1.0f;
  const TriMesh<float> closed = mc.buildMesh(layer, 0.0f, true);
  EXPECT_GT(closed.getNumTriangles(), 0u);
  EXPECT_TRUE(isClosed(trianglesOf(closed)));
  const TriMesh<float> open = mc.buildMesh(layer, 0.0f, false);
  EXPECT_EQ(open.getNumTriangles(), 0u) << "no cell";
  EXPECT_EQ(open.getNumVertices(), 5 + 3) << "the crossings along rows and columns";
}

TEST(MarchingCubes, NonFiniteSamplesAreRefused) {
  VoxelMatrix<float> v(4, 4, 4);
  v.fill(0.0f);
  MarchingCubes<float> mc;
  for (const float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    v(1, 2, 3) = bad;
    expectError<ValueError>(
        [&] { mc.buildMesh(v, 0.5f, true); },
        "TriMesh<float> MarchingCubes<T>::buildMesh(const VoxelMatrix<T>&, T, bool)",
        "The volume holds a value that is not finite.");
  }
}

}  // namespace
