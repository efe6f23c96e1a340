// The radial-basis warps: exact interpolation of the landmarks, affine
// reproduction, the kernels, singular systems, and the fit against the
// plain inverse of its system, bit for bit on any number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "foundation/matherror.h"
#include "foundation/sizeerror.h"
#include "geometry/shape.h"
#include "statistics/thinplatesplinewarp2d.h"
#include "statistics/thinplatesplinewarp3d.h"
#include "statisticstesting.h"
#include "support/expecterror.h"
#include "support/instructionset.h"
#include "support/typelists.h"

namespace {

template <class T>
class Splines : public ::testing::Test {};
TYPED_TEST_SUITE(Splines, FloatingElementTypes);

TYPED_TEST(Splines, TheWarpCarriesEveryLandmarkOntoItsTarget) {
  using T = TypeParam;
  // Targets jittered by up to 0.5 from 60 landmarks: fed its own source points, the fit must
  // return each target, within 2e-3 for float and 1e-8 otherwise.
  const Rows source = uniformLandmarks(60, 3, 1);
  const Rows target = jittered(source, 0.5, 2);
  ThinPlateSplineWarp3D<T> space;
  space.fit(pointList<T>(source), pointList<T>(target));
  Vertices<T> moving = pointList<T>(source);
  space.apply(moving);
  expectRowsNear(coordinates(moving), target, tolerance<T>(2e-3, 1e-8));

  const Rows plane = uniformLandmarks(25, 2, 3);
  const Rows planeTarget = jittered(plane, 0.5, 4);
  ThinPlateSplineWarp2D<T> flat;
  flat.fit(pointList<T>(plane), pointList<T>(planeTarget));
  expectRowsNear(warped(flat, plane), planeTarget, tolerance<T>(2e-3, 1e-8));
}

// An affine target leaves the kernels out: the warp is the affine map at
// every point, as with exactly d + 1 landmarks.
TYPED_TEST(Splines, AffineTargetsAreReproducedEverywhere) {
  using T = TypeParam;
  // The axis (0.6, 0.8, 0) has length 1, as rotation needs.
  const SquareMatrix<T> r = rotation<T>(0.6, 0.8, 0, 0.3);
  // 4 landmarks are exactly d + 1 for d = 3; with 30 the kernels have room to act, and an affine
  // target must leave them unused.
  for (int n : {4, 30}) {
    SCOPED_TRACE(n);
    const Rows source = uniformLandmarks(n, 3, 5);
    Rows target = moved(source, r, {1, -2, 0.5});
    for (auto& p : target) p[2] *= 1.5;
    ThinPlateSplineWarp3D<T> warp;
    warp.fit(pointList<T>(source), pointList<T>(target));
    // (9, 9, -9) and (-3, 7, 1) lie outside the landmarks' box [-5, 5]^3, and the tolerance there
    // is ten times wider.
    const Rows elsewhere = {{9, 9, -9}, {0, 0, 0}, {-3, 7, 1}};
    Rows expected = moved(elsewhere, r, {1, -2, 0.5});
    for (auto& p : expected) p[2] *= 1.5;
    expectRowsNear(warped(warp, elsewhere), expected, 10 * tolerance<T>(2e-3, 1e-8));
  }
}

TEST(ThinPlateSpline, Kernels) {
  const ThinPlateSplineWarp2D<float> flat;
  // The 2D kernel is r² log r² of the distance r: 0 at r = 1, and r = 2 gives 4 log 4.
  EXPECT_EQ(flat.rbf(Vector<float>{0, 0}, Vector<float>{1, 0}), 0.0f);
  EXPECT_FLOAT_EQ(flat.rbf(Vector<float>{0, 0}, Vector<float>{0, 2}), 4 * std::log(4.0f));
  // At r = 0.0009, r² log r² would be about -1.1e-5, yet the kernel gives exactly 0, as it does
  // for a NaN coordinate.
  EXPECT_EQ(flat.rbf(Vector<float>{0, 0}, Vector<float>{0.0009f, 0}), 0.0f);
  EXPECT_EQ(flat.rbf(Vector<float>{0, 0}, Vector<float>{NAN, 0}), 0.0f);
  const ThinPlateSplineWarp3D<double> space;
  // The 3D kernel is the distance itself: |(1, 2, 2)| = 3.
  EXPECT_EQ(space.rbf(Vector<double>{0, 0, 0}, Vector<double>{1, 2, 2}), 3.0);
}

TEST(ThinPlateSpline, SingularSystemsKeepThePreviousFit) {
  const Rows source = uniformLandmarks(10, 3, 6);
  ThinPlateSplineWarp3D<double> warp;
  // A working fit first; its value at (1, 1, 1) must survive every failed fit below.
  warp.fit(pointList<double>(source), pointList<double>(jittered(source, 1, 7)));
  const Rows before = warped(warp, {{1, 1, 1}});
  Rows flat = uniformLandmarks(10, 3, 8);
  // Landmarks in the plane z = 0, and a landmark given twice (row 7 copied from row 2), each make
  // the system singular, as do no landmarks at all, whose system in the layout of reference below
  // is 4 by 4 and all zeros.
  for (auto& p : flat) p[2] = 0;
  Rows doubled = uniformLandmarks(10, 3, 9);
  doubled[7] = doubled[2];
  const Vertices<double> none(3, 0, 0, 0);
  // The inner lambda copies the rows, so each case owns its landmarks while all of them refit the
  // one warp, each set onto itself.
  const auto fitOn = [&](const Rows& rows) {
    return [&warp, rows] { warp.fit(pointList<double>(rows), pointList<double>(rows)); };
  };
  expectErrors(
      {
          {"plane", fitOn(flat), typeid(MathError), std::nullopt, "This matrix is singular"},
          {"twice", fitOn(doubled), typeid(MathError), std::nullopt, "This matrix is singular"},
          {"empty", [&] { warp.fit(none, none); }, typeid(MathError), std::nullopt,
           "This matrix is singular"},
          {"short target", [&] { warp.fit(pointList<double>(source), none); }, typeid(SizeError),
           "void RadialBasisFunctionWarp<T>::fit(const Shape<T>&, const Shape<T>&)",
           "The target shape has fewer vertices than the source shape"},
      },
      [&] {
        // An exact match shows the refused fit left the earlier coefficients in place.
        EXPECT_EQ(warped(warp, {{1, 1, 1}}), before);
      });
}

TEST(ThinPlateSpline, PairingFollowsVertexOrderAndPointsNeedTheSpace) {
  const Rows source = uniformLandmarks(8, 3, 10);
  Rows target = jittered(source, 1, 11);
  ThinPlateSplineWarp3D<double> warp;
  // Swapping targets 1 and 5 sends source[1] to the old target[5]: landmarks pair by index, not by
  // nearness.
  std::swap(target[1], target[5]);
  warp.fit(pointList<double>(source), pointList<double>(target));
  expectRowsNear(warped(warp, {source[1], source[5]}), {target[1], target[5]}, 1e-8);

  Vector<double> planar{1, 2};
  // A 2D point on a 3D warp fails in the kernel's distance and leaves the point unchanged.
  expectError<SizeError>([&] { warp.apply(planar); }, "T Vector<T>::sdistance(const Vector&) const",
                         "The two vectors have different sizes");
  EXPECT_EQ(planar, (Vector<double>{1, 2}));

  const ThinPlateSplineWarp3D<double> unfitted;
  // An unfitted warp evaluates to the zero vector at (1, 2, 3), not to the point itself.
  EXPECT_EQ(unfitted.eval(Vector<double>{1, 2, 3}), (Vector<double>{0, 0, 0}));
}

// The fit as the plain inverse of the system gives it: L, L.inverse(), the
// coefficient sums and the evaluation, literally.
template <class T>
Rows reference(const RadialBasisFunctionWarp<T>& kernel, const Rows& sourceRows,
               const Rows& targetRows, const Rows& queries) {
  const Vertices<T> source = pointList<T>(sourceRows);
  const Vertices<T> target = pointList<T>(targetRows);
  const int n = source.getSize();
  const int d = source.getSpace();
  // L is symmetric: a zero-diagonal kernel block, the landmark coordinates in the next d rows and
  // columns, a row and column of ones, and a zero corner of d + 1; 150 landmarks in 3D give 154 by
  // 154.
  const int size = n + d + 1;
  SquareMatrix<T> l(static_cast<unsigned int>(size));
  l.setZeros();
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) l(i, j) = l(j, i) = kernel.rbf(source[i], source[j]);
    for (int m = 0; m < d; ++m) l(n + m, i) = l(i, n + m) = source[i][m];
    l(n + d, i) = l(i, n + d) = 1;
  }
  const SquareMatrix<T> inverse = l.inverse();
  Matrix<T> w(static_cast<unsigned int>(d), static_cast<unsigned int>(size));
  w.setZeros();
  // The right-hand side is target minus source, zero in its last d + 1 rows, so only the first n
  // columns of the inverse enter, and the symmetric L lets inverse(j, c) stand for inverse(c, j);
  // every sum runs over the landmarks in index order.
  for (int c = 0; c < n; ++c) {
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < d; ++k) w(k, c) += inverse(j, c) * (target[j][k] - source[j][k]);
    for (int k = 0; k < d; ++k)
      for (int m = 0; m <= d; ++m) w(k, n + m) += inverse(n + m, c) * (target[c][k] - source[c][k]);
  }
  Rows results;
  for (const auto& row : queries) {
    const Vector<T> x = pointList<T>({row})[0];
    Vector<T> r(static_cast<unsigned int>(d));
    r.setZeros();
    // Kernel terms first, then the linear and constant affine terms, and x is added last; the
    // exact comparison below holds the warp to these sums in this order.
    for (int i = 0; i < n; ++i) {
      const T k = kernel.rbf(x, source[i]);
      for (int j = 0; j < d; ++j) r[j] += w(j, i) * k;
    }
    for (int m = 0; m < d; ++m)
      for (int j = 0; j < d; ++j) r[j] += w(j, n + m) * x[m];
    for (int j = 0; j < d; ++j) r[j] += w(j, n + d);
    const Vector<T> moved = x + r;
    results.emplace_back(moved.data(), moved.data() + d);
  }
  return results;
}

TYPED_TEST(Splines, TheFitIsThePlainInverseBitForBitOnAnyThreadCount) {
  using T = TypeParam;
  const Rows source = uniformLandmarks(150, 3, 14);
  const Rows target = jittered(source, 0.8, 15);
  const Rows queries = uniformLandmarks(700, 3, 16);
  const ThinPlateSplineWarp3D<T> kernel;
  // A default warp serves only as the kernel, and the expected rows are computed once, outside
  // every thread and instruction setting.
  const Rows expected = reference(kernel, source, target, queries);
  for (int threads : {1, 4})
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + InstructionSet::name(wide));
      // The warp is fitted and applied under each thread count and instruction width, and
      // EXPECT_EQ compares the coordinates exactly.
      ThreadCount count(threads);
      const InstructionSet instructions(wide);
      ThinPlateSplineWarp3D<T> warp;
      warp.fit(pointList<T>(source), pointList<T>(target));
      Vertices<T> points = pointList<T>(queries);
      warp.apply(points);
      EXPECT_EQ(coordinates(points), expected);
    }
}

}  // namespace
