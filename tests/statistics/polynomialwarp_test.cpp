// PolynomialWarp<T>: the least-squares displacement polynomials, their
// application, the Jacobian test and the refusals.
#include "statistics/polynomialwarp.h"

#include <gtest/gtest.h>

#include <random>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "geometry/shape.h"
#include "statisticstesting.h"
#include "support/coutcapture.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

template <class T>
class Polynomials : public ::testing::Test {};
TYPED_TEST_SUITE(Polynomials, FloatingElementTypes);

// A map of degree 2 in space, with a positive Jacobian on [-5, 5]^3.
std::vector<double> quadratic(const std::vector<double>& p) {
  // Each output coordinate is at most quadratic in p, so a degree-2 warp can match it exactly; the
  // constant offsets +1, -2 and +0.5 make the fit find a constant term as well.
  return {p[0] + 0.01 * p[0] * p[0] - 0.02 * p[1] * p[2] + 1,
          p[1] + 0.03 * p[0] * p[1] + 0.1 * p[2] - 2, 1.1 * p[2] - 0.01 * p[2] * p[2] + 0.5};
}

// Results keep the order of `rows`, so row i of the output is the target paired with source row i.
Rows mapped(const Rows& rows, std::vector<double> (*f)(const std::vector<double>&)) {
  Rows result;
  for (const auto& p : rows) result.push_back(f(p));
  return result;
}

TYPED_TEST(Polynomials, AWarpOfTheMapsDegreeReproducesIt) {
  using T = TypeParam;
  const Rows source = uniformLandmarks(40, 3, 2);
  PolynomialWarp<T> warp;
  warp.setDegree(2);
  // In space, degree 2 has 10 terms; 40 landmarks overdetermine them, and an exact map leaves a
  // least-squares residual of zero.
  warp.fit(pointList<T>(source), pointList<T>(mapped(source, quadratic)));
  const Rows elsewhere = uniformLandmarks(10, 3, 3);
  // The points checked are drawn from another seed, so this tests the map between landmarks, not
  // only at them.
  expectRowsNear(warped(warp, elsewhere), mapped(elsewhere, quadratic), tolerance<T>(1e-3, 1e-8));
  for (const auto& p : elsewhere) EXPECT_TRUE(warp.isValidAt(pointList<T>({p})[0]));
}

TEST(PolynomialWarp, DegreesZeroAndOne) {
  const Rows source = uniformLandmarks(12, 3, 4);
  const SquareMatrix<double> r = rotation<double>(0, 0, 1, 0.4);
  PolynomialWarp<double> warp;
  warp.setDegree(0);
  Rows shiftedRows;
  for (std::size_t i = 0; i < source.size(); ++i)
    shiftedRows.push_back({source[i][0] + 1 + (i % 2 ? 0.5 : -0.5), source[i][1], source[i][2]});
  warp.fit(pointList<double>(source), pointList<double>(shiftedRows));
  expectRowsNear(warped(warp, {{100, 0, 0}}), {{101, 0, 0}}, 1e-12);
  EXPECT_TRUE(warp.isValidAt(pointList<double>({{100, 0, 0}})[0]));

  warp.setDegree(1);
  // A rotation about z by 0.4 and a translation, with y then doubled, is still affine, so degree 1
  // reproduces it away from the landmarks.
  Rows affine = moved(source, r, {1, 2, 3});
  for (auto& p : affine) p[1] *= 2;
  warp.fit(pointList<double>(source), pointList<double>(affine));
  Rows expected = moved(Rows{{7, -3, 2}}, r, {1, 2, 3});
  expected[0][1] *= 2;
  expectRowsNear(warped(warp, {{7, -3, 2}}), expected, 1e-10);
  EXPECT_TRUE(warp.isValidAt(pointList<double>({{7, -3, 2}})[0]));

  // Negating z reverses orientation; for an affine map the Jacobian is the same everywhere, so it
  // is negative at any point, including one far outside the landmarks.
  for (auto& p : affine) p[2] = -p[2];
  warp.fit(pointList<double>(source), pointList<double>(affine));
  EXPECT_FALSE(warp.isValidAt(pointList<double>({{7, -3, 2}})[0]));
  EXPECT_FALSE(warp.isValidAt(pointList<double>({{-40, 9, 0}})[0]));
}

TEST(PolynomialWarp, IdentityAndTheUnfittedWarpMoveNothing) {
  PolynomialWarp<float> unfitted;
  // An unfitted warp starts at degree 1, moves points by exactly zero and reports them valid.
  EXPECT_EQ(unfitted.getDegree(), 1);
  Vertices<float> points = pointList<float>(uniformLandmarks(5, 3, 6));
  const Rows before = coordinates(points);
  unfitted.apply(points);
  expectRowsNear(coordinates(points), before, 0);
  EXPECT_TRUE(unfitted.isValidAt(points[0]));

  PolynomialWarp<float> identity;
  identity.setDegree(3);
  // Fitting a shape to itself gives the identity map, which leaves coordinates bit for bit
  // unchanged and has no negative Jacobians.
  identity.fit(points, points);
  identity.apply(points);
  expectRowsNear(coordinates(points), before, 0);
  EXPECT_EQ(identity.jacobianErrors(points), 0);
}

TEST(PolynomialWarp, TooFewVerticesForTheTermsWarnAndStillFit) {
  const Rows source = uniformLandmarks(6, 3, 8);
  PolynomialWarp<double> warp;
  warp.setDegree(2);
  CoutCapture errors(std::cerr);
  // Degree 2 has 10 terms but there are only 6 vertices; the fit warns on standard error about
  // discarded polynomials and returns without throwing.
  warp.fit(pointList<double>(source), pointList<double>(source));
  EXPECT_NE(errors.text().find("Polynomial<T>::gramSchmidt(...): warning: "), std::string::npos);
  EXPECT_NE(errors.text().find(" polynomial(s) discarded."), std::string::npos);
}

// Refusals come before any change: a warp fitted before keeps its map.
TEST(PolynomialWarp, RefusalsKeepThePreviousFit) {
  const Rows source = uniformLandmarks(10, 3, 9);
  Rows target = source;
  for (auto& p : target) p[0] += 1;
  PolynomialWarp<double> warp;
  warp.fit(pointList<double>(source), pointList<double>(target));
  const Vertices<double> shortTarget = pointList<double>({source[0]});
  const Vertices<double> mixed = pointList<double>({{0, 0}, {1, 0}, {0, 1}});
  Vector<double> shortPoint{1, 2};
  // After each refusal the check runs: the earlier fit, x + 1, must still apply, and the short
  // point must be untouched; degree 1 is set again because the negative-degree case leaves the
  // degree at -1.
  expectErrors(
      {
          {"short target", [&] { warp.fit(pointList<double>(source), shortTarget); },
           typeid(SizeError), "void PolynomialWarp<T>::fit(const Shape<T>&, const Shape<T>&)",
           "The target shape has fewer vertices than the source shape"},
          {"pair sizes",
           [&] {
             // The source points are 3D and the target points are 2D, so the pairs disagree in
             // size.
             warp.fit(pointList<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), mixed);
           },
           typeid(SizeError), std::nullopt, "Incompatible vector dimensions"},
          {"negative degree",
           [&] {
             warp.setDegree(-1);
             warp.fit(pointList<double>(source), pointList<double>(target));
           },
           typeid(ValueError), std::nullopt, "Negative degree or dimension"},
          {"short point", [&] { warp.apply(shortPoint); }, typeid(SizeError),
           "void PolynomialWarp<T>::apply(Vector<T>&) const", "Incompatible vector dimensions"},
      },
      [&] {
        warp.setDegree(1);
        expectRowsNear(warped(warp, {{3, 3, 3}}), {{4, 3, 3}}, 1e-12);
        EXPECT_EQ(shortPoint, (Vector<double>{1, 2}));
      });
}

// Whole shapes are shared out among threads; the count never shows.
TEST(PolynomialWarp, ResultsDoNotDependOnTheThreadCount) {
  const Rows source = uniformLandmarks(50, 3, 12);
  Rows target = mapped(source, quadratic);
  // With 50 landmarks and degree 4 (35 terms), this outlier bends the fitted map enough that some
  // of the 9,000 points fail the Jacobian test.
  target[0][0] += 30;  // a fold, so that some Jacobians turn negative
  PolynomialWarp<float> warp;
  warp.setDegree(4);
  warp.fit(pointList<float>(source), pointList<float>(target));
  const Rows many = uniformLandmarks(9000, 3, 13);
  Rows results[2];
  int errors[2];
  for (int run = 0; run < 2; ++run) {
    ThreadCount threads(run == 0 ? 1 : 4);
    // The points are rebuilt from the same rows in each run, so both runs start from identical
    // input.
    Vertices<float> points = pointList<float>(many);
    errors[run] = warp.jacobianErrors(points);
    warp.apply(points);
    results[run] = coordinates(points);
  }
  // A nonzero count makes the equality on the next line meaningful.
  EXPECT_GT(errors[0], 0);
  EXPECT_EQ(errors[0], errors[1]);
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
