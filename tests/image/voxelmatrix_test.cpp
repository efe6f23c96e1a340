/*
 * Typed tests of VoxelMatrix for every element type in VoxelElementTypes. They cover sizes and
 * bounds checks, element access, equality, resizing, and the copy, swap and move operations.
 * Errors are checked with expectError against the function signature and message the code reports.
 */
#include "image/voxelmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "imagetesting.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

template <class T>
class VoxelMatrixTyped : public ::testing::Test {};
TYPED_TEST_SUITE(VoxelMatrixTyped, VoxelElementTypes);

TYPED_TEST(VoxelMatrixTyped, SizesAccessAndEquality) {
  using T = TypeParam;
  // A default matrix has size zero on all three axes, contains no index, and carries a unit voxel
  // size.
  const VoxelMatrix<T> empty;
  EXPECT_EQ(empty.getSize(), (Vector<int>{0, 0, 0}));
  EXPECT_FALSE(empty.contains(0, 0, 0));
  EXPECT_EQ(empty.getVoxelCalibration().getVoxelSize(), (Vector<float>{1, 1, 1}));

  VoxelMatrix<T> v = numbered<T>(2, 3, 4);
  // getSize takes a 1-based axis: 1, 2 and 3 give the three extents, and 0 or 4 throw ValueError
  // below.
  EXPECT_EQ(v.getSize(1), 2);
  EXPECT_EQ(v.getSize(2), 3);
  EXPECT_EQ(v.getSize(3), 4);
  EXPECT_TRUE(v.contains(1, 2, 3));
  EXPECT_FALSE(v.contains(2, 0, 0));
  // contains rejects negative indices as well as indices at or past an extent.
  EXPECT_FALSE(v.contains(0, 0, -1));
  EXPECT_EQ(v[3](1, 2), T(312));
  for (const int n : {0, 4})
    expectError<ValueError>([&] { v.getSize(n); },
                            "unsigned int VoxelMatrix<T>::getSize(...) const",
                            "Invalid argument value (neither 1, 2 or 3)");

  VoxelMatrix<T> other = v;
  other.setVoxelCalibration(micrometres());
  // Equality compares only sizes and values, so a change of calibration alone leaves the two
  // equal.
  EXPECT_EQ(other, v) << "calibrations are not compared";
  other(1, 1, 1) = T(1);
  EXPECT_NE(other, v);
  EXPECT_NE(numbered<T>(2, 3, 4), numbered<T>(3, 2, 4));
  // Matrices with a zero extent compare equal when their sizes match.
  EXPECT_EQ(VoxelMatrix<T>(4, 3, 0), VoxelMatrix<T>(4, 3, 0));

  // Resizing to the current size keeps the existing values.
  v.setSize(2, 3, 4);
  EXPECT_EQ(v[3](1, 2), T(312)) << "the same sizes keep the values";
  v.setSize(Vector<int>{5, 6, 7});
  EXPECT_EQ(v.getSize(), (Vector<int>{5, 6, 7}));
  EXPECT_EQ(v[6].getSize1(), 5);
  EXPECT_EQ(v[6].getSize2(), 6);
  expectError<SizeError>(
      [&] {
        v.setSize(Vector<int>{1, 2});
      },
      "void VoxelMatrix<T>::setSize(const Vector<int>&)",
      "Size vector does not contain three values as expected");
  // A negative extent is stored as given, and the matrix then contains no index at all.
  v.setSize(-1, 3, 2);
  EXPECT_EQ(v.getSize1(), -1);
  EXPECT_FALSE(v.contains(0, 0, 0));
}

TYPED_TEST(VoxelMatrixTyped, CopiesAssignmentsSwapsAndMoves) {
  using T = TypeParam;
  VoxelMatrix<T> a = numbered<T>(2, 2, 2);
  a.setVoxelCalibration(micrometres());
  VoxelMatrix<T> b(1, 1, 1);
  // Copy-assignment takes both values and calibration; writing to b afterwards leaves a unchanged,
  // so b has its own storage.
  b = a;
  b(0, 0, 0) = T(7);
  EXPECT_EQ(a(0, 0, 0), T(0));
  EXPECT_EQ(b.getVoxelCalibration().getLengthUnit().getScale(), -6);
  // Self-assignment through a reference must keep b's contents.
  const VoxelMatrix<T>& same = b;
  b = same;
  EXPECT_EQ(b(0, 0, 0), T(7));

  VoxelMatrix<T> c = numbered<T>(1, 2, 3);
  // The saved row pointer shows below that swap and both moves hand over storage rather than
  // copying values.
  const T* row = c[2][0].data();
  a.swap(c);
  EXPECT_EQ(a.getSize(), (Vector<int>{1, 2, 3}));
  EXPECT_EQ(a[2][0].data(), row);
  // Swap exchanges the calibration as well, so c now holds the micrometre scale of -6.
  EXPECT_EQ(c.getVoxelCalibration().getLengthUnit().getScale(), -6);

  VoxelMatrix<T> moved(std::move(a));
  EXPECT_EQ(moved[2][0].data(), row);
  // A moved-from matrix reports size zero and stays usable: it is resized and written again below.
  EXPECT_EQ(a.getSize(), (Vector<int>{0, 0, 0}));
  EXPECT_FALSE(a.contains(0, 0, 0));
  b = std::move(moved);
  EXPECT_EQ(b[2][0].data(), row);
  EXPECT_EQ(moved.getSize(), (Vector<int>{0, 0, 0}));
  moved.setSize(1, 1, 1);
  moved(0, 0, 0) = T(3);
  EXPECT_EQ(moved(0, 0, 0), T(3));
}

// A NaN element is unequal to itself under ==, so a copy holding NaN differs from its source, yet
// the test expects comparing an object with itself to succeed.
TEST(VoxelMatrix, NanEqualsOnlyItself) {
  VoxelMatrix<float> v = numbered<float>(1, 2, 1);
  v(0, 1, 0) = std::nanf("");
  const VoxelMatrix<float> copy = v;
  EXPECT_NE(copy, v);
  EXPECT_EQ(v, v);
}

}  // namespace
