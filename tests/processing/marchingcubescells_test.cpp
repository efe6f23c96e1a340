// The cell operations of the marching cubes: corner values and case indexes,
// edge vertices and their border placement, edge numbering, the face and
// interior tests and the inside vertex.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <string>
#include <vector>

#include "foundation/sizeerror.h"
#include "processing/marchingcubes.h"
#include "support/expecterror.h"

namespace {

// Builds a volume of the given sizes with every sample set to one value, so each test changes only
// the few samples it needs.
template <class T>
VoxelMatrix<T> filled(int s1, int s2, int s3, T value) {
  VoxelMatrix<T> v(s1, s2, s3);
  v.fill(value);
  return v;
}

// Copies the first three components of each vertex, in list order, so whole positions can be
// compared with EXPECT_EQ and printed on failure.
std::vector<std::array<float, 3>> coordinates(const Vertices<float>& list) {
  std::vector<std::array<float, 3>> out;
  for (int n = 0; n < list.getNumVertices(); ++n)
    out.push_back({list[n][0], list[n][1], list[n][2]});
  return out;
}

// The crossings of a volume, one list per axis.
template <class T>
struct CellCrossings {
  // One vertex list per axis, starting with no vertices; computeVertices appends each crossing it
  // finds on edges of that axis.
  Vertices<float> lists[3] = {Vertices<float>(3, 0, 0, 0), Vertices<float>(3, 0, 0, 0),
                              Vertices<float>(3, 0, 0, 0)};
  // Per-axis map from edge number (forIdx) to vertex index in the matching list; -1 marks an edge
  // without a crossing.
  Vector<int> indices[3];

  // The index vectors are sized with edgeCounts using the same closed flag as setVolume, so every
  // forIdx number lands inside them.
  CellCrossings(MarchingCubes<T>& mc, const VoxelMatrix<T>& v, T iso, bool closed) {
    mc.setVolume(v, closed);
    const std::array<int, 3> counts =
        MarchingCubes<T>::edgeCounts(v.getSize1(), v.getSize2(), v.getSize3(), closed);
    for (int a = 0; a < 3; ++a) {
      indices[a].setSize(counts[a]);
      indices[a].fill(-1);
    }
    mc.computeVertices(iso, lists[0], indices[0], lists[1], indices[1], lists[2], indices[2]);
  }
};

template <class T>
class MarchingCubesTyped : public ::testing::Test {};
using CornerTypes = ::testing::Types<int, float, double, long double>;
// Each typed test runs once for int, float, double and long double.
TYPED_TEST_SUITE(MarchingCubesTyped, CornerTypes);

TYPED_TEST(MarchingCubesTyped, CaseIndexesAndBorderCorners) {
  using T = TypeParam;
  MarchingCubes<T> mc;
  std::vector<T> cube(8);
  VoxelMatrix<T> v = filled<T>(3, 3, 3, T(4));
  mc.setVolume(v, false);
  mc.setPosition(1, 1, 1);
  // With every sample equal to 4, iso 4 sets all eight bits (255) and iso 5 sets none; the cube
  // holds sample minus iso.
  EXPECT_EQ(mc.fillCube(T(4), cube), 255) << "equal to the iso value counts as above";
  EXPECT_EQ(mc.fillCube(T(5), cube), 0);
  // At iso 5 only corner 1 is at or above, so the case is 1 << 1 = 2, cube[1] = 9 - 5 = 4 and
  // cube[0] = 4 - 5 = -1.
  v(2, 1, 1) = T(9);  // corner 1 of the cell (1, 1, 1)
  EXPECT_EQ(mc.fillCube(T(5), cube), 2);
  EXPECT_EQ(cube[1], T(4));
  EXPECT_EQ(cube[0], T(-1));

  // In a closed volume the cell at (-1, -1, -1) reaches past the border; its seven outside corners
  // read -1, so at iso 4 only corner 6 (4 - 4 = 0) sets its bit: 1 << 6 = 64.
  mc.setVolume(v, true);
  mc.setPosition(-1, -1, -1);
  EXPECT_EQ(mc.fillCube(T(4), cube), 64) << "only corner 6 is sample (0, 0, 0)";
  for (int p = 0; p < 8; ++p) {
    if (p != 6) {
      EXPECT_EQ(cube[p], T(-1)) << p;
    }
  }
  EXPECT_EQ(mc.fillCube(T(5), cube), 0);
  EXPECT_EQ(cube[6], T(-1)) << "4 - 5";
}

// Sample (1, 2, 3) is 7 and the rest 1, so at iso 3 a sample inside the volume gives 7 - 3 = 4 or
// 1 - 3 = -2.
TYPED_TEST(MarchingCubesTyped, HalfCubesOutsideTheVolume) {
  using T = TypeParam;
  MarchingCubes<T> mc;
  VoxelMatrix<T> v = filled<T>(2, 3, 4, T(1));
  v(1, 2, 3) = T(7);
  std::vector<T> half(4);
  mc.setVolume(v, true);
  mc.setPosition(1, 2, 3);
  // At the last sample every neighbour is outside the closed volume, so only half[0] is a real
  // difference.
  mc.fillHalfCubeClosedSurface(T(3), half);
  EXPECT_EQ(half, (std::vector<T>{T(4), T(-1), T(-1), T(-1)}));
  mc.setPosition(0, 2, 3);
  mc.fillHalfCubeClosedSurface(T(3), half);
  EXPECT_EQ(half, (std::vector<T>{T(-2), T(4), T(-1), T(-1)}));
  mc.setVolume(v, false);
  mc.setPosition(1, 2, 3);
  mc.fillHalfCubeOpenSurface(T(3), half);
  EXPECT_EQ(half, (std::vector<T>{T(4), T(4), T(4), T(4)})) << "the point repeated";
}

TEST(MarchingCubes, EdgeNumbering) {
  const VoxelMatrix<float> v(4, 5, 6);
  MarchingCubes<float> mc;
  mc.setVolume(v, false);
  // For axis 1 the second index has one entry fewer: (4 * 3 + 2) * 4 + 1 = 57, whereas axis 0
  // shortens the first index (3) and axis 2 shortens neither.
  EXPECT_EQ(mc.forIdx(1, 2, 3, 1), 57);
  EXPECT_EQ(mc.forIdx(1, 2, 3, 0), (5 * 3 + 2) * 3 + 1);
  EXPECT_EQ(mc.forIdx(1, 2, 3, 2), (5 * 3 + 2) * 4 + 1);
  EXPECT_EQ(mc.forIdx(1, 2, 3, 5), 0);
  mc.setVolume(v, true);
  // Closed, each size grows by 2 and indices shift by 1: sizes 6, 7, 8 with axis 1 shortened to 6
  // give ((6 * 4) + 3) * 6 + 2 = 164.
  EXPECT_EQ(mc.forIdx(1, 2, 3, 1), 164);
  EXPECT_EQ(mc.forIdx(-1, -1, -1, 0), 0);

  // Every edge of the lattice has its own entry, and the entries fill the
  // vectors exactly.
  for (const bool closed : {false, true}) {
    mc.setVolume(v, closed);
    const std::array<int, 3> counts = MarchingCubes<float>::edgeCounts(4, 5, 6, closed);
    const int start = closed ? -1 : 0;
    const int end[3] = {closed ? 5 : 4, closed ? 6 : 5, closed ? 7 : 6};
    for (int axis = 0; axis < 3; ++axis) {
      std::vector<int> seen(counts[axis], 0);
      // The loop's end is one shorter along the counted axis, because an edge joins a point to its
      // next neighbour on that axis.
      for (int i = start; i < end[0] - (axis == 0); ++i)
        for (int j = start; j < end[1] - (axis == 1); ++j)
          for (int k = start; k < end[2] - (axis == 2); ++k) {
            const int n = mc.forIdx(i, j, k, axis);
            ASSERT_TRUE(n >= 0 && n < counts[axis]) << axis << ": " << n;
            ++seen[n];
          }
      // Each number hit exactly once shows forIdx maps the lattice's edges onto 0 to counts[axis]
      // - 1 with no gaps or collisions.
      for (const int s : seen) EXPECT_EQ(s, 1);
    }
  }
}

TEST(MarchingCubes, EdgeCountsAndTheirLimit) {
  // Closed counts use sizes plus 2 and shorten the counted axis by 1; open ones use the sizes
  // themselves, shortened the same way.
  EXPECT_EQ(MarchingCubes<float>::edgeCounts(4, 5, 6, true),
            (std::array<int, 3>{5 * 7 * 8, 6 * 6 * 8, 6 * 7 * 7}));
  EXPECT_EQ(MarchingCubes<float>::edgeCounts(4, 5, 6, false),
            (std::array<int, 3>{3 * 5 * 6, 4 * 4 * 6, 4 * 5 * 5}));
  EXPECT_EQ(MarchingCubes<float>::edgeCounts(0, 4, 4, false), (std::array<int, 3>{0, 0, 0}));
  // 1289 * 1290 * 1290 = 2 145 024 900 still fits in int; at 1289 the closed count would be 1290 *
  // 1291 * 1291 = 2 150 018 490, above INT_MAX, so edgeCounts throws.
  EXPECT_EQ(MarchingCubes<int>::edgeCounts(1288, 1288, 1288, true)[0], 1289 * 1290 * 1290);
  expectError<SizeError>(
      [] { MarchingCubes<float>::edgeCounts(1289, 1289, 1289, true); },
      "static std::array<int, 3> MarchingCubes<T>::edgeCounts(int, int, int, bool)",
      "The volume is too large for iso-surface extraction.");
}

TYPED_TEST(MarchingCubesTyped, VerticesInsideTheVolumeAndOnItsBorder) {
  using T = TypeParam;
  MarchingCubes<T> mc;
  // One sample above the iso value on the last row, one on row 0.
  VoxelMatrix<T> v = filled<T>(3, 2, 2, T(0));
  v(2, 1, 1) = T(10);
  v(0, 0, 0) = T(10);
  const T iso = T(2);
  const CellCrossings<T> closed(mc, v, iso, true);
  std::vector<std::array<float, 3>> x = coordinates(closed.lists[0]);
  // Along the rows: from the virtual row -1 into (0, 0, 0) lands exactly on
  // row 0; (0, 0, 0) toward row 1 at 10 / 10 of the way... at 0.8 (0.8 is
  // exact only in floating types); (1, 1, 1) toward (2, 1, 1) at 0.2; from
  // the last row toward the virtual layer exactly on row 2.
  ASSERT_EQ(x.size(), 4u);
  // The crossing list along rows is ordered by edge, from the virtual row -1 up to the last row.
  EXPECT_EQ(x[0], (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(x[3], (std::array<float, 3>{2, 1, 1}));
  if (!std::is_integral_v<T>) {
    // From 10 at row 0 to 0 at row 1 with iso 2: (10 - 2) / (10 - 0) = 0.8; from 0 to 10: (2 - 0)
    // / 10 = 0.2.
    EXPECT_EQ(x[1], (std::array<float, 3>{static_cast<float>(T(0) + T(8) / T(10)), 0, 0}));
    EXPECT_EQ(x[2], (std::array<float, 3>{static_cast<float>(T(1) + T(2) / T(10)), 1, 1}));
  } else {
    // In int the quotients 8 / 10 and 2 / 10 are 0, so both vertices sit on the edge's first
    // sample.
    EXPECT_EQ(x[1], (std::array<float, 3>{0, 0, 0})) << "integer quotients fall on the start";
    EXPECT_EQ(x[2], (std::array<float, 3>{1, 1, 1}));
  }
  EXPECT_EQ(closed.lists[1].getNumVertices(), 4);
  EXPECT_EQ(closed.lists[2].getNumVertices(), 4);
  EXPECT_EQ(closed.indices[0][mc.forIdx(-1, 0, 0, 0)], 0);
  EXPECT_EQ(closed.indices[0][mc.forIdx(2, 1, 1, 0)], 3);

  const CellCrossings<T> open(mc, v, iso, false);
  // Open, the two edges that cross into the virtual layer are dropped, leaving one crossing per
  // above-iso sample on each axis.
  EXPECT_EQ(open.lists[0].getNumVertices(), 2) << "no vertex on an edge leaving the volume";
  EXPECT_EQ(open.lists[1].getNumVertices(), 2);
  EXPECT_EQ(open.lists[2].getNumVertices(), 2);
}

TYPED_TEST(MarchingCubesTyped, InterpolationAlongAnEdge) {
  using T = TypeParam;
  if constexpr (!std::is_integral_v<T>) {
    struct Case {
      T start, end;
      float along;
    };
    for (const Case c :
         {Case{T(0), T(10), 3.25f}, Case{T(2.5), T(0), 3.0f}, Case{T(0), T(2.5), 4.0f}}) {
      MarchingCubes<T> mc;
      // The other samples are -5, well below iso, so the row-3 edge carries the only crossing
      // tested here.
      VoxelMatrix<T> v = filled<T>(1, 6, 1, T(-5));
      v(0, 3, 0) = c.start;
      v(0, 4, 0) = c.end;
      const CellCrossings<T> open(mc, v, T(2.5), false);
      ASSERT_GE(open.lists[1].getNumVertices(), 1);
      EXPECT_EQ(open.lists[1][open.indices[1][mc.forIdx(0, 3, 0, 1)]][1], c.along)
          << c.start << " -> " << c.end;
    }
  } else {
    MarchingCubes<int> mc;
    VoxelMatrix<int> v = filled<int>(1, 2, 1, 0);
    v(0, 1, 0) = 7;
    const CellCrossings<int> toEnd(mc, v, 7, false);
    // From 0 to 7 at iso 7 the vertex lies on the far sample, at coordinate 1.
    EXPECT_EQ(toEnd.lists[1][0][1], 1.0f) << "the end's value equals the iso value";
  }
}

TYPED_TEST(MarchingCubesTyped, FaceTestTiesAndCodes) {
  using T = TypeParam;
  MarchingCubes<T> mc;
  // Face 1 is corners 0, 4, 5, 1: A C = B D = 6.
  const std::vector<T> tie = {T(2), T(-2), T(0), T(0), T(-3), T(3), T(0), T(0)};
  // On a tie the sign of the face code decides: positive codes and 0 pass, negative ones fail.
  EXPECT_TRUE(mc.testFace(1, tie));
  EXPECT_FALSE(mc.testFace(-1, tie));
  EXPECT_TRUE(mc.testFace(0, tie));
  EXPECT_TRUE(mc.testFace(7, tie));
  EXPECT_FALSE(mc.testFace(-7, tie));
  // A C - B D = 2 * 3 - (-2)(-1) = 4 > 0 with A > 0: the saddle is above.
  const std::vector<T> above = {T(2), T(-1), T(0), T(0), T(-2), T(3), T(0), T(0)};
  EXPECT_TRUE(mc.testFace(1, above));
  EXPECT_FALSE(mc.testFace(-1, above));
  // A C - B D = 1 * 1 - (-2)(-3) = -5 < 0, so the positive code fails and the negative one passes.
  const std::vector<T> below = {T(1), T(-3), T(0), T(0), T(-2), T(1), T(0), T(0)};
  EXPECT_FALSE(mc.testFace(1, below));
  EXPECT_TRUE(mc.testFace(-1, below));
}

TYPED_TEST(MarchingCubesTyped, InteriorTestOutsideTheCell) {
  using T = TypeParam;
  MarchingCubes<T> mc;
  // Case 4 (corners 0 and 6 above): a = (c4 - c0)(c6 - c2) - (c7 - c3)(c5 - c1).
  const std::vector<T> flat = {T(1), T(-1), T(-1), T(-1), T(1), T(-1), T(-1), T(-1)};  // a = 0
  // a = -6, b = 13: t = 13 / 6 (2 in integers).
  const std::vector<T> far = {T(1), T(-1), T(-5), T(-1), T(-1), T(-1), T(-2), T(-1)};
  for (const unsigned char caseNumber : {4, 10}) {
    // The same results hold for cases 4 and 10: with a = 0 or t beyond 1, the sign of s alone
    // decides.
    EXPECT_TRUE(mc.testInterior(1, flat, caseNumber, 0, 0));
    EXPECT_FALSE(mc.testInterior(-1, flat, caseNumber, 0, 0));
    EXPECT_TRUE(mc.testInterior(1, far, caseNumber, 0, 0)) << "t beyond 1";
    EXPECT_FALSE(mc.testInterior(-1, far, caseNumber, 0, 0));
  }
  EXPECT_TRUE(mc.testInterior(-1, flat, 3, 0, 0)) << "no cross-section: s < 0";
}

TEST(MarchingCubes, InsideVertexIsTheMeanOfTheEdgeVertices) {
  MarchingCubes<double> mc;
  // Cell (0, 0, 0): corner 0 above, its three neighbours below except that
  // corners 1, 3 and 4 give crossings on edges 0, 3 and 8.
  VoxelMatrix<double> v = filled<double>(2, 2, 2, 0.0);
  // With iso 1 the sample 4 at corner 0 gives crossings at (4 - 1) / 4 = 0.75 along each of the
  // three edges leaving it.
  v(0, 0, 0) = 4;
  CellCrossings<double> c(mc, v, 1.0, false);
  Vertices<float> merged(3, 0, 0, 0);
  // The three axis lists are joined into one; axis 1 and axis 2 indices are then shifted by 1 and
  // 2, the sizes of the lists before them, so they point into merged.
  merged.append(c.lists[0]);
  merged.append(c.lists[1]);
  merged.append(c.lists[2]);
  for (int e = 0; e < c.indices[1].getSize(); ++e)
    if (c.indices[1][e] >= 0) c.indices[1][e] += 1;
  for (int e = 0; e < c.indices[2].getSize(); ++e)
    if (c.indices[2][e] >= 0) c.indices[2][e] += 2;
  Vertices<float> inside(3, 0, 0, 0);
  // A placeholder vertex sits at index 0, so the new vertex lands at index 1.
  inside.append(Vector<float>{9, 9, 9});
  mc.setPosition(0, 0, 0);
  // With 100 passed in, 101 is expected back, and the vertex is appended to inside.
  EXPECT_EQ(mc.buildInsideVertex(inside, merged, c.indices[0], c.lists[1], c.indices[1], c.lists[2],
                                 c.indices[2], 100),
            101);
  ASSERT_EQ(inside.getNumVertices(), 2);
  // Each coordinate of the mean of (0.75, 0, 0), (0, 0.75, 0) and (0, 0, 0.75) is 0.25.
  const float third = (0.75f + 0.0f + 0.0f) / 3.0f;
  EXPECT_EQ(inside[1][0], third);
  EXPECT_EQ(inside[1][1], (0.0f + 0.75f + 0.0f) / 3.0f);
  EXPECT_EQ(inside[1][2], third);
}

}  // namespace
