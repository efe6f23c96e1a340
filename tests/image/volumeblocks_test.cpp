// Sub-volumes and filling: paste, copy, cat, fill, apply and reverse.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/sizeerror.h"
#include "image/voxelmatrix.h"
#include "imagetesting.h"
#include "support/expecterror.h"
#include "support/vectorelements.h"
#include "support/volumetesting.h"

namespace {

// Empty fixture, so each typed test below runs once for every type in RepresentativeVoxelTypes.
template <class T>
class VolumeBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(VolumeBlocks, RepresentativeVoxelTypes);

// Voxel (i, j, k) of `v` against numbered(...) with `offset` inside the box
// [i0, i0 + n) x [j0, j0 + n) x [k0, k0 + n) and without outside it.
template <class T>
void expectBox(const VoxelMatrix<T>& v, int i0, int j0, int k0, int n, int offset) {
  // Every voxel of the volume is checked, not only the box, so a paste that spills outside the box
  // also fails.
  for (int k = 0; k < v.getSize3(); ++k)
    for (int i = 0; i < v.getSize1(); ++i)
      for (int j = 0; j < v.getSize2(); ++j) {
        const bool inside = i >= i0 && i < i0 + n && j >= j0 && j < j0 + n && k >= k0 && k < k0 + n;
        // ASSERT_EQ returns from this helper at the first wrong voxel, so a bad paste reports one
        // voxel rather than hundreds. For example, with the box at (8, 8, 8) and offset 1, voxel
        // (9, 8, 9) must be 989 + 1 = 990.
        ASSERT_EQ(v(i, j, k), static_cast<T>(100 * k + 10 * i + j + (inside ? offset : 0)))
            << "voxel (" << i << ", " << j << ", " << k << ")";
      }
}

// A block whose voxels are those of numbered(...) at (i0, j0, k0) onward,
// plus `offset`.
template <class T>
VoxelMatrix<T> shiftedBlock(int n, int i0, int j0, int k0, int offset) {
  // Pasting this block at (i0, j0, k0) into numbered(...) should change only the box, by exactly
  // `offset`. With n = 2, (8, 8, 8) and offset 1, block(1, 1, 1) = 999 + 1 = 1000.
  VoxelMatrix<T> block(n, n, n);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        block(i, j, k) = static_cast<T>(100 * (k0 + k) + 10 * (i0 + i) + j0 + j + offset);
  return block;
}

TYPED_TEST(VolumeBlocks, PasteWritesTheBlockAndRefusesAnyOverhang) {
  using T = TypeParam;
  VoxelMatrix<T> v = numbered<T>(10, 10, 10);
  // A 2-voxel block at index 8 of a 10-voxel axis ends exactly at index 9. This is the last
  // position that is still accepted.
  v.paste(8, 8, 8, shiftedBlock<T>(2, 8, 8, 8, 1));
  expectBox(v, 8, 8, 8, 2, 1);
  v.paste(0, 0, 3, shiftedBlock<T>(2, 0, 0, 3, 1));
  // Block plane k lands in volume plane 3 + k. Along (1, 1) only planes 3 and 4 gain 1; for
  // example, plane 4 must hold 411 + 1 = 412.
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(v(1, 1, k), static_cast<T>(100 * k + 11 + (k == 3 || k == 4 ? 1 : 0)))
        << "block plane 0 lands in plane 3, block plane 1 in plane 4";

  // The volume is reset so that each refused paste can be compared with a fresh numbered volume.
  v = numbered<T>(10, 10, 10);
  const VoxelMatrix<T> block = shiftedBlock<T>(2, 0, 0, 0, 1);
  const char* const where = "void Matrix<T>::paste(...)";
  const char* const what = "Cannot paste block at specified position";
  // Each call builds a closure that pastes the 2 x 2 x 2 block at one position. Starting at 9
  // overhangs a 10-voxel axis by one voxel (9 + 2 > 10); starting at -1 begins outside it.
  const auto at = [&](int i, int j, int k) {
    return [&v, &block, i, j, k] { v.paste(i, j, k, block); };
  };
  // The closure passed after the cases requires v to equal the untouched numbered volume, so a
  // refused paste must not write part of the block first.
  expectErrors({{"rows", at(9, 0, 0), typeid(SizeError), where, what},
                {"columns", at(0, 9, 0), typeid(SizeError), where, what},
                {"planes", at(0, 0, 9), typeid(SizeError), where, what},
                {"negative row", at(-1, 0, 0), typeid(SizeError), where, what},
                {"negative column", at(0, -1, 0), typeid(SizeError), where, what},
                {"negative plane", at(0, 0, -1), typeid(SizeError), where, what}},
               [&] { EXPECT_EQ(v, numbered<T>(10, 10, 10)); });

  // A block without planes is not even tested.
  v.paste(-5, 100, 100, VoxelMatrix<T>(3, 3, 0));
  // The position -5 and the overhang of 100 would both be refused for a block that had planes.
  EXPECT_EQ(v, numbered<T>(10, 10, 10));

  // A whole-volume block replaces every voxel; the target keeps its
  // calibration, and a volume pasted into itself stays as it was.
  VoxelMatrix<T> whole = numbered<T>(10, 10, 10, 1);
  whole.setVoxelCalibration(micrometres());
  v.paste(0, 0, 0, whole);
  EXPECT_EQ(v, whole);
  // v's calibration was never set, so scale 0 shows that the micrometre calibration of `whole` was
  // not copied.
  EXPECT_EQ(v.getVoxelCalibration().getLengthUnit().getScale(), 0);
  // The source and the target here are the same object.
  v.paste(0, 0, 0, v);
  EXPECT_EQ(v, whole);
}

TYPED_TEST(VolumeBlocks, CopyCutsInclusiveRangesAndKeepsTheCalibration) {
  using T = TypeParam;
  VoxelMatrix<T> v = numbered<T>(4, 5, 3);
  v.setVoxelCalibration(micrometres());

  // The bounds are inclusive. Rows 0..3, columns 0..4 and planes 0..2 of a 4 x 5 x 3 volume cover
  // all of it.
  const VoxelMatrix<T> all = v.copy(0, 3, 0, 4, 0, 2);
  EXPECT_EQ(all, v);
  EXPECT_EQ(all.getVoxelCalibration().getVoxelSize(), micrometres().getVoxelSize());

  // Rows 1..2, columns 2..4 and planes 1..2 give sizes 2, 3 and 2. Inner voxel (i, j, k) comes
  // from (1 + i, 2 + j, 1 + k).
  const VoxelMatrix<T> inner = v.copy(1, 2, 2, 4, 1, 2);
  EXPECT_EQ(inner.getSize(), (Vector<int>{2, 3, 2}));
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(inner(i, j, k), v(1 + i, 2 + j, 1 + k));

  const VoxelMatrix<T> row = v.copy(2, 2, 0, 4, 0, 2);
  EXPECT_EQ(row.getSize(), (Vector<int>{1, 5, 3}));
  // cat lists plane 0, then plane 1, then plane 2. So row 2 reads 20..24, then 120..124, then
  // 220..224.
  EXPECT_EQ(elements(row.cat()),
            elements(Vector<T>{T(20), T(21), T(22), T(23), T(24), T(120), T(121), T(122), T(123),
                               T(124), T(220), T(221), T(222), T(223), T(224)}));

  // A last index one below the first gives an empty extent, not an error. The calibration is still
  // copied (scale -6).
  const VoxelMatrix<T> noPlanes = v.copy(0, 3, 0, 4, 2, 1);
  EXPECT_EQ(noPlanes.getSize(), (Vector<int>{4, 5, 0}));
  EXPECT_EQ(noPlanes.heldPlanes(), 0u);
  EXPECT_EQ(noPlanes.getVoxelCalibration().getLengthUnit().getScale(), -6);
  // Zero rows still leaves three planes, each holding no rows, so plane 2 can be indexed.
  const VoxelMatrix<T> noRows = v.copy(3, 2, 0, 4, 0, 2);
  EXPECT_EQ(noRows.getSize(), (Vector<int>{0, 5, 3}));
  EXPECT_EQ(noRows[2].getSize1(), 0);
  // Each first index equals that axis's size and each last index is one less. The cut is accepted
  // and is empty on all three axes.
  EXPECT_EQ(v.copy(4, 3, 5, 4, 3, 2).getSize(), (Vector<int>{0, 0, 0})) << "empty at the far ends";

  const char* const where = "VoxelMatrix<T> VoxelMatrix<T>::copy(...) const";
  const char* const what = "Invalid block bounds";
  const auto cut = [&](int i1, int i2, int j1, int j2, int k1, int k2) {
    return [&v, i1, i2, j1, j2, k1, k2] { v.copy(i1, i2, j1, j2, k1, k2); };
  };
  // In each case a single axis is wrong; the other axes cut the valid range 0..0. So "rows
  // reversed" (2 to 0) is refused, while 3 to 2 above is accepted as empty.
  expectErrors({{"negative first row", cut(-1, 0, 0, 0, 0, 0), typeid(SizeError), where, what},
                {"last row beyond", cut(0, 4, 0, 0, 0, 0), typeid(SizeError), where, what},
                {"rows reversed", cut(2, 0, 0, 0, 0, 0), typeid(SizeError), where, what},
                {"negative first column", cut(0, 0, -1, 0, 0, 0), typeid(SizeError), where, what},
                {"last column beyond", cut(0, 0, 0, 5, 0, 0), typeid(SizeError), where, what},
                {"columns reversed", cut(0, 0, 3, 1, 0, 0), typeid(SizeError), where, what},
                {"negative first plane", cut(0, 0, 0, 0, -1, 0), typeid(SizeError), where, what},
                {"last plane beyond", cut(0, 0, 0, 0, 0, 3), typeid(SizeError), where, what},
                {"planes reversed", cut(0, 0, 0, 0, 2, 0), typeid(SizeError), where, what}});
}

// The prescribed concatenation: each plane laid out by Matrix<T>::cat,
// then pasted into the result at its plane's offset.
template <class T>
Vector<T> catByPlanes(const VoxelMatrix<T>& v) {
  // Plane k starts at k * planeSize. For the 7 x 9 x 5 volume below, planeSize is 63, plane 4
  // starts at 252, and the result has 315 elements.
  const int planeSize = v.getSize1() * v.getSize2();
  Vector<T> result(static_cast<unsigned int>(planeSize * v.getSize3()));
  for (int k = 0; k < v.getSize3(); ++k) result.paste(k * planeSize, v[k].cat());
  return result;
}

TYPED_TEST(VolumeBlocks, CatLaysVoxelsOutPlaneByPlane) {
  using T = TypeParam;
  // Within a plane the layout is row after row: row 0 is 0, 1, 2 and row 1 is 10, 11, 12. Plane 1
  // follows with 100 added.
  EXPECT_EQ(elements(numbered<T>(2, 3, 2).cat()),
            elements(Vector<T>{T(0), T(1), T(2), T(10), T(11), T(12), T(100), T(101), T(102),
                               T(110), T(111), T(112)}));
  // No planes, or planes without rows, both give an empty vector.
  EXPECT_EQ(VoxelMatrix<T>(3, 4, 0).cat().getSize(), 0);
  EXPECT_EQ(VoxelMatrix<T>(0, 4, 2).cat().getSize(), 0);

  constexpr unsigned kSeed = 13;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::mt19937 engine(kSeed);
  const VoxelMatrix<T> v = randomVolume<T>(7, 9, 5, engine);
  const Vector<T> fast = v.cat();
  const Vector<T> prescribed = catByPlanes(v);
  ASSERT_EQ(fast.getSize(), prescribed.getSize());
  // Each element is compared with sameBits rather than with ==.
  for (int n = 0; n < fast.getSize(); ++n) ASSERT_TRUE(sameBits(fast[n], prescribed[n])) << n;
}

// Plain test on int only; it corrupts a row, which needs a concrete element type.
TEST(VolumeBlocks, CatRefusesAPlaneResizedBeyondTheVolume) {
  VoxelMatrix<int> v = numbered<int>(2, 3, 2);
  // Growing row 0 of plane 1 to 4 elements makes that plane larger than the 2 x 3 the volume
  // records. The refusal comes from Vector::paste while cat assembles the result, not from cat
  // itself.
  v[1][0].setSize(4);
  expectError<SizeError>([&] { v.cat(); }, "Vector Vector<T>::paste(...)",
                         "Vector to large to be pasted at specified position");
}

TYPED_TEST(VolumeBlocks, FillingSetsEveryVoxel) {
  using T = TypeParam;
  VoxelMatrix<T> v(2, 3, 4);
  v.setOnes();
  // 2 x 3 x 4 gives 24 voxels.
  EXPECT_EQ(elements(v.cat()), std::vector<T>(24, T(1)));
  v.setZeros();
  EXPECT_EQ(elements(v.cat()), std::vector<T>(24, T(0)));
  v.fill(T(7));
  EXPECT_EQ(elements(v.cat()), std::vector<T>(24, T(7)));
  VoxelMatrix<T> none(2, 3, 0);
  // Filling a volume with no planes does nothing and leaves its recorded sizes as they were.
  none.fill(T(7));
  EXPECT_EQ(none.getSize(), (Vector<int>{2, 3, 0}));
}

// Global record of the arguments apply passes, in call order. It must be cleared before each use.
std::vector<int> seen;
int recordAndDouble(int x) {
  seen.push_back(x);
  return 2 * x;
}

TEST(VolumeBlocks, ApplyCallsOncePerVoxelInVoxelOrder) {
  VoxelMatrix<int> v = numbered<int>(2, 3, 2);
  v.setVoxelCalibration(micrometres());
  seen.clear();
  // recordAndDouble is called with each voxel value, and the value it returns replaces that voxel.
  v.apply(recordAndDouble);
  // The recorded calls must equal cat's layout of the original values. This gives one call per
  // voxel, in plane, row, column order.
  EXPECT_EQ(seen, elements(numbered<int>(2, 3, 2).cat()));
  EXPECT_EQ(elements(v.cat()), elements(numbered<int>(2, 3, 2).cat() * 2));
  EXPECT_EQ(v.getSize(), (Vector<int>{2, 3, 2}));
  EXPECT_EQ(v.getVoxelCalibration().getLengthUnit().getScale(), -6);
}

TYPED_TEST(VolumeBlocks, ReverseExchangesPlaneStorage) {
  using T = TypeParam;
  // Zero and one plane are the degenerate cases. Four and five cover an even count and an odd
  // count, where the middle plane keeps its place.
  for (const int planes : {0, 1, 4, 5}) {
    SCOPED_TRACE(testing::Message() << planes << " planes");
    VoxelMatrix<T> v = numbered<T>(2, 2, planes);
    std::vector<const T*> rows;
    // The address of each plane's first row is taken before reversing. Afterwards plane k must own
    // the buffer plane planes - 1 - k owned, which proves the planes were exchanged, not
    // rewritten.
    for (int k = 0; k < planes; ++k) rows.push_back(v[k][0].data());
    v.reverse();
    for (int k = 0; k < planes; ++k) {
      // With 5 planes, plane 0 now holds what plane 4 held, so v(1, 1, 0) is 411.
      EXPECT_EQ(v(1, 1, k), static_cast<T>(100 * (planes - 1 - k) + 11));
      EXPECT_EQ(v[k][0].data(), rows[planes - 1 - k]) << "no voxel is copied";
    }
    // Reversing twice must restore the original volume.
    v.reverse();
    EXPECT_EQ(v, numbered<T>(2, 2, planes));
  }
}

}  // namespace
