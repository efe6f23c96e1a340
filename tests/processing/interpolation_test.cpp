// Nearest and linear interpolation: linear fields reproduced inside, the
// nearest value on and beyond the last row, column and plane, rounding,
// clamping and the refusals.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "processing/linearinterpolation.h"
#include "processing/nearestinterpolation.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

// Element (i, j) = 10 i + j, (i, j, k) = 100 k + 10 i + j: linear, so the
// interpolated value inside is the same formula at the real position.
template <class T>
PixelMatrix<T> numberedMatrix(int rows, int columns) {
  // Filling by value makes the exact checks possible: in a 4 x 5 matrix element (2, 3) holds 23,
  // and position (2.75, 3.5) should read 10 × 2.75 + 3.5 = 31.
  PixelMatrix<T> m(rows, columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m(i, j) = static_cast<T>(10 * i + j);
  return m;
}

// Element (2, 3, 1) holds 123; the plane term 100 k keeps the third coordinate's share apart from
// the row and column terms.
template <class T>
VoxelMatrix<T> numberedVolume(int rows, int columns, int planes) {
  VoxelMatrix<T> v(rows, columns, planes);
  for (int k = 0; k < planes; ++k)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) v(i, j, k) = static_cast<T>(100 * k + 10 * i + j);
  return v;
}

template <class T>
class InterpolationTyped : public ::testing::Test {};
TYPED_TEST_SUITE(InterpolationTyped, FloatingElementTypes);

TYPED_TEST(InterpolationTyped, LinearValuesInsideTheGrid) {
  using T = TypeParam;
  const PixelMatrix<T> m = numberedMatrix<T>(4, 5);
  const VoxelMatrix<T> v = numberedVolume<T>(4, 5, 3);
  const LinearInterpolation<T> linear;
  const Interpolation<T>& any = linear;
  for (const auto& p :
       {std::pair<float, float>{0, 0}, {1, 2}, {0.5f, 0.25f}, {2.75f, 3.5f}, {2.999f, 0.001f}}) {
    SCOPED_TRACE(std::to_string(p.first) + ", " + std::to_string(p.second));
    // Every position stays below 3 in rows and 4 in columns, inside the interior that is
    // interpolated; plane 1.25 adds 125, so (0.5, 0.25) should give 5.25 in the matrix and 130.25
    // in the volume.
    const double expected = 10.0 * p.first + p.second;
    EXPECT_NEAR(static_cast<double>(linear.eval(p.first, p.second, m)), expected, 1e-4);
    // The base-class Vector form is compared exactly, not within a tolerance, so it must give the
    // same value as the coordinate form.
    EXPECT_EQ(any.eval(Vector<float>{p.first, p.second}, m), linear.eval(p.first, p.second, m));
    EXPECT_NEAR(static_cast<double>(linear.eval(p.first, p.second, 1.25f, v)), expected + 125,
                1e-4);
    EXPECT_EQ(any.eval(Vector<float>{p.first, p.second, 1.25f}, v),
              linear.eval(p.first, p.second, 1.25f, v));
  }
  EXPECT_EQ(linear.eval(2, 3, m), m(2, 3)) << "integer positions give the element";
  EXPECT_EQ(linear.eval(2, 3, 1, v), v(2, 3, 1));
}

TYPED_TEST(InterpolationTyped, OutsideTheInteriorTheNearestValue) {
  using T = TypeParam;
  const PixelMatrix<T> m = numberedMatrix<T>(4, 4);
  const LinearInterpolation<T> linear;
  const NearestInterpolation<T> nearest;
  struct Case {
    float x1, x2;
    T value;
  };
  // On the last row or column, or beyond the edges, both interpolations give the clamped, rounded
  // element: (3, 1.4) takes column 1 and (3, 1.5) column 2; -0.3 and -0.6 both clamp to row 0; 50
  // and 1e30 clamp to index 3; -infinity clamps to 0.
  const Case cases[] = {
      {3, 1.4f, m(3, 1)},
      {3, 1.5f, m(3, 2)},
      {1.2f, 3, m(1, 3)},
      {-0.3f, 1, m(0, 1)},
      {-0.6f, 1, m(0, 1)},
      {-0.5f, 2.5f, m(0, 3)},
      {50, -50, m(3, 0)},
      {1e30f, 1e30f, m(3, 3)},
      {-std::numeric_limits<float>::infinity(), 2, m(0, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + ", " + std::to_string(c.x2));
    EXPECT_EQ(linear.eval(c.x1, c.x2, m), c.value);
    EXPECT_EQ(nearest.eval(c.x1, c.x2, m), c.value);
  }
  // Row 1.5 rounds up to 2, while column 2.49 rounds down to 2.
  EXPECT_EQ(nearest.eval(1.5f, 2.49f, m), m(2, 2)) << "halves go up";

  const PixelMatrix<T> row = numberedMatrix<T>(1, 6);
  // With a single row, row 0 is also the last row, so column 2.5 rounds up to 3 as in the nearest
  // case.
  EXPECT_EQ(linear.eval(0, 2.5f, row), row(0, 3)) << "one row: no interior";
  const VoxelMatrix<T> v = numberedVolume<T>(3, 3, 3);
  // Plane 2 is the last of three, so the linear form falls back to the nearest element: row 0.5
  // and column 0.5 both round up to 1.
  EXPECT_EQ(linear.eval(0.5f, 0.5f, 2, v), v(1, 1, 2)) << "the last plane";
  // Row -4 clamps to 0, column 7 clamps to 2, and plane 1.5 rounds up to 2.
  EXPECT_EQ(nearest.eval(-4, 7, 1.5f, v), v(0, 2, 2));
}

TEST(Interpolation, RefusesEmptyRastersShortPositionsAndNaN) {
  const LinearInterpolation<double> linear;
  const NearestInterpolation<double> nearest;
  const PixelMatrix<double> empty;
  const PixelMatrix<double> m = numberedMatrix<double>(3, 3);
  // A volume with rows and columns but zero planes still counts as an empty raster.
  const VoxelMatrix<double> noPlanes(3, 3, 0);
  const VoxelMatrix<double> v = numberedVolume<double>(2, 2, 2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each entry gives a label, the call, the exception type, the reporting function's signature or
  // std::nullopt, and the message.
  expectErrors({
      {"empty, linear", [&] { linear.eval(0, 0, empty); }, typeid(SizeError),
       "T LinearInterpolation<T>::eval(float, float, const PixelMatrix<T>&) const",
       "The raster is empty."},
      {"empty, nearest", [&] { nearest.eval(0, 0, 0, noPlanes); }, typeid(SizeError),
       "T NearestInterpolation<T>::eval(float, float, float, const VoxelMatrix<T>&) const",
       "The raster is empty."},
      {"short position",
       [&] {
         // Two coordinates for a volume are refused by the base-class Vector form.
         linear.eval(Vector<float>{1, 1}, v);
       },
       typeid(SizeError),
       "T Interpolation<T>::eval(const Vector<float>&, const VoxelMatrix<T>&) const",
       "Position vector too short"},
      {"NaN row", [&] { linear.eval(nan, 1, m); }, typeid(ValueError), std::nullopt,
       "Position is not a number"},
      {"NaN plane", [&] { nearest.eval(1, 1, nan, v); }, typeid(ValueError), std::nullopt,
       "Position is not a number"},
  });
}

}  // namespace
