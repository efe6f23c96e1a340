// Principal-axes analysis and registration: moments of small rasters, the
// angle's cases, the registration of shifted and turned sections (major and
// minor axes mixed), and the refusals that keep earlier results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "processing/matrixprincipalaxesanalysis.h"
#include "processing/principalaxesimageregistration.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

const double kPi = 3.14159265358979323846;

// Converts degrees to radians with the file's own value of pi, for example 90 becomes kPi / 2.
double radians(double degrees) { return degrees * kPi / 180; }

// A Gaussian ellipse of intensity 100 centred at (r, c), its long axis
// (sigma 8, the short one 3) along the direction (cos theta, sin theta) in
// (row, column).
template <class T>
PixelMatrix<T> ellipse(int rows, int columns, double r, double c, double theta) {
  PixelMatrix<T> m(rows, columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      // u is the offset along the long-axis direction (cos theta, sin theta) and v is the offset
      // across it. At theta 0, u = i - r, so the long axis runs down the rows.
      const double u = (i - r) * std::cos(theta) + (j - c) * std::sin(theta);
      const double v = -(i - r) * std::sin(theta) + (j - c) * std::cos(theta);
      // Dividing u squared by 2 * 64 and v squared by 2 * 9 gives the spreads 8 and 3. The peak of
      // 100 is reached only when (r, c) falls on a grid point.
      m(i, j) = static_cast<T>(100 * std::exp(-u * u / (2 * 64) - v * v / (2 * 9)));
    }
  return m;
}

template <class T>
PixelMatrix<T> zeros(int rows, int columns) {
  PixelMatrix<T> m(rows, columns);
  // The background is set to zero explicitly, so the tests never rely on what the constructor
  // leaves in the pixels.
  m.setZeros();
  return m;
}

template <class T>
class PrincipalAxesTyped : public ::testing::Test {};
// Each TYPED_TEST below runs once for every type in FloatingElementTypes.
TYPED_TEST_SUITE(PrincipalAxesTyped, FloatingElementTypes);

TYPED_TEST(PrincipalAxesTyped, MomentsAndAnglesOfSmallRasters) {
  using T = TypeParam;
  // This is pi / 2 in T. It is compared with getAngle exactly, so the analysis must return this
  // very value for row-wise shapes.
  const T half = static_cast<T>(1.5707963267948966);
  const double tolerance = std::is_same_v<T, float> ? 1e-5 : 1e-12;
  MatrixPrincipalAxesAnalysis<T> a;

  PixelMatrix<T> dot = zeros<T>(5, 6);
  // A single pixel puts the intensity centre on that pixel whatever its intensity. All second
  // moments are zero, and angle 0 is the answer for this degenerate case rather than an error.
  dot(3, 2) = T(7);
  a.apply(dot);
  EXPECT_EQ(a.getInertiaCenter()[0], T(3));
  EXPECT_EQ(a.getInertiaCenter()[1], T(2));
  for (int n = 0; n < 4; ++n) EXPECT_EQ(a.getInertiaMatrix()(n / 2, n % 2), T(0));
  EXPECT_EQ(a.getAngle(), T(0));

  PixelMatrix<T> row = zeros<T>(5, 6);
  for (int j = 1; j < 5; ++j) row(2, j) = T(1);
  a.apply(row);
  // Spread only along the columns gives pi / 2. The next case, spread only along the rows, gives
  // 0, so angle 0 means the row direction, as in ellipse's theta.
  EXPECT_EQ(a.getAngle(), half) << "a segment along a row";
  PixelMatrix<T> column = zeros<T>(6, 5);
  for (int i = 1; i < 5; ++i) column(i, 2) = T(1);
  a.apply(column);
  EXPECT_EQ(a.getAngle(), T(0)) << "a segment along a column";

  PixelMatrix<T> diagonal = zeros<T>(6, 6);
  PixelMatrix<T> antidiagonal = zeros<T>(6, 6);
  for (int i = 0; i < 6; ++i) diagonal(i, i) = antidiagonal(i, 5 - i) = T(2);
  a.apply(diagonal);
  // Row and column grow together along the diagonal, so the off-diagonal moment is positive and
  // the angle is pi / 4.
  EXPECT_GT(a.getInertiaMatrix()(0, 1), T(0));
  EXPECT_NEAR(static_cast<double>(a.getAngle()), kPi / 4, tolerance);
  a.apply(antidiagonal);
  // The off-diagonal moment changes sign on the antidiagonal, but the angle stays pi / 4, which
  // the message calls the segment's normal.
  EXPECT_LT(a.getInertiaMatrix()(0, 1), T(0)) << "the normal of the segment";
  EXPECT_NEAR(static_cast<double>(a.getAngle()), kPi / 4, tolerance);

  for (const auto& size : {std::pair<int, int>{7, 4}, {4, 7}, {5, 5}}) {
    PixelMatrix<T> uniform(size.first, size.second);
    uniform.fill(T(3));
    a.apply(uniform);
    const int h = size.first;
    const int w = size.second;
    EXPECT_NEAR(static_cast<double>(a.getInertiaCenter()[0]), (h - 1) / 2.0, tolerance);
    EXPECT_NEAR(static_cast<double>(a.getInertiaCenter()[1]), (w - 1) / 2.0, tolerance);
    // The inertia matrix of a uniform h x w raster is the variance of 0..h-1, (h * h - 1) / 12,
    // and the fill value 3 does not appear. For h = 7 this is 48 / 12 = 4.
    EXPECT_NEAR(static_cast<double>(a.getInertiaMatrix()(0, 0)), (h * h - 1) / 12.0, tolerance);
    EXPECT_NEAR(static_cast<double>(a.getInertiaMatrix()(1, 1)), (w * w - 1) / 12.0, tolerance);
    // The tall 7 x 4 raster and the square 5 x 5 raster give 0, and the wide 4 x 7 raster gives pi
    // / 2. The tie of equal moments therefore resolves to 0.
    EXPECT_EQ(a.getAngle(), h >= w ? T(0) : half) << h << " x " << w;
  }
}

TYPED_TEST(PrincipalAxesTyped, ScalingTheIntensitiesChangesNothing) {
  using T = TypeParam;
  // The off-grid centre (18.5, 27.25) and the turn of 0.4 keep every moment nonzero, so the
  // scaling check is not trivial.
  const PixelMatrix<T> m = ellipse<T>(40, 50, 18.5, 27.25, 0.4);
  MatrixPrincipalAxesAnalysis<T> a, b;
  a.apply(m);
  // Centre and angle are weighted means normalised by the total intensity, so multiplying every
  // pixel by 8 must leave them unchanged up to rounding.
  b.apply(m * T(8));
  const double tolerance = std::is_same_v<T, float> ? 1e-4 : 1e-10;
  for (int n = 0; n < 2; ++n)
    EXPECT_NEAR(static_cast<double>(a.getInertiaCenter()[n]),
                static_cast<double>(b.getInertiaCenter()[n]), tolerance);
  EXPECT_NEAR(static_cast<double>(a.getAngle()), static_cast<double>(b.getAngle()), tolerance);
}

TEST(MatrixPrincipalAxesAnalysis, RefusalsKeepTheResults) {
  MatrixPrincipalAxesAnalysis<double> fresh;
  // Before any successful apply, every getter raises UsageError. The entries give a label, the
  // call, the error type, the function signature and the message.
  expectErrors({
      {"centre", [&] { fresh.getInertiaCenter(); }, typeid(UsageError),
       "const Vector<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaCenter() const",
       "No image was analyzed yet"},
      {"matrix", [&] { fresh.getInertiaMatrix(); }, typeid(UsageError),
       "const SquareMatrix<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaMatrix() const",
       "No image was analyzed yet"},
      {"angle", [&] { fresh.getAngle(); }, typeid(UsageError),
       "T MatrixPrincipalAxesAnalysis<T>::getAngle() const", "No image was analyzed yet"},
  });

  PixelMatrix<double> black = zeros<double>(4, 4);
  PixelMatrix<double> noRows;
  // Black, empty, infinite and balanced rasters (+1 and -1 summing to zero) are all refused with
  // the same ValueError message.
  PixelMatrix<double> infinite = zeros<double>(2, 2);
  infinite(0, 1) = std::numeric_limits<double>::infinity();
  PixelMatrix<double> balanced = zeros<double>(2, 2);
  balanced(0, 0) = 1;
  balanced(1, 1) = -1;
  const char* where = "void MatrixPrincipalAxesAnalysis<T>::apply(const PixelMatrix<T>&)";
  const char* what = "The image intensities sum to zero.";
  // The trailing check runs with the expected error: a refused first apply must still leave the
  // analysis without a result.
  expectErrors({{"black", [&] { fresh.apply(black); }, typeid(ValueError), where, what}}, [&] {
    expectErrorWhat<UsageError>([&] { fresh.getAngle(); }, "No image was analyzed yet");
  });

  MatrixPrincipalAxesAnalysis<double> analysed;
  const PixelMatrix<double> m = ellipse<double>(20, 30, 9, 14, 0.3);
  analysed.apply(m);
  const Vector<double> centre = analysed.getInertiaCenter();
  const double angle = analysed.getAngle();
  // After one successful analysis, each refusal must keep the earlier centre and angle exactly.
  // The trailing check compares them with ==.
  expectErrors(
      {
          {"black", [&] { analysed.apply(black); }, typeid(ValueError), where, what},
          {"no rows", [&] { analysed.apply(noRows); }, typeid(ValueError), where, what},
          {"infinite", [&] { analysed.apply(infinite); }, typeid(ValueError), where, what},
          {"sum zero", [&] { analysed.apply(balanced); }, typeid(ValueError), where, what},
      },
      [&] {
        EXPECT_EQ(analysed.getInertiaCenter(), centre);
        EXPECT_EQ(analysed.getAngle(), angle);
      });
}

// The motion found, applied to a source position.
template <class T>
Vector<double> moved(const PrincipalAxesImageRegistration<T>& r, const Vector<double>& p,
                     const Vector<double>& origin) {
  // The registration's motion is q = R (p - origin) + origin + t. With R the identity and t = (6,
  // -4), p moves by (6, -4).
  const Vector<double> turned = r.rotation() * (p - origin);
  return Vector<double>{turned[0] + origin[0] + r.translation()[0],
                        turned[1] + origin[1] + r.translation()[1]};
}

// Reads the turn out of a rotation laid out as [[cos, -sin], [sin, cos]]. atan2 gives it in (-pi,
// pi].
double turnOf(const Matrix<double>& rotation) { return std::atan2(rotation(1, 0), rotation(0, 0)); }

TEST(PrincipalAxesImageRegistration, IdentityShiftAndHalfTurn) {
  const PixelMatrix<double> source = ellipse<double>(100, 120, 45, 53, 0.5);
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "image-centred" : "about the intensity centre");
    PrincipalAxesImageRegistration<double> r;
    // Both choices of rotation origin are tried: the image centre, or the source's intensity
    // centre.
    r.setImageCenteredRotation(centred);
    r.setSource(source);
    r.setTarget(source);
    r.run();
    EXPECT_NEAR(turnOf(r.rotation()), 0, 1e-12);
    EXPECT_NEAR(r.translation()[0], 0, 1e-9);
    EXPECT_NEAR(r.translation()[1], 0, 1e-9);

    const PixelMatrix<double> shifted = ellipse<double>(100, 120, 45 + 6, 53 - 4, 0.5);
    r.setTarget(shifted);
    r.run();
    EXPECT_NEAR(turnOf(r.rotation()), 0, 1e-9);
    // The shift of the sampled Gaussian is recovered only to 1e-3, while the identity case above
    // reaches 1e-9.
    EXPECT_NEAR(r.translation()[0], 6, 1e-3);
    EXPECT_NEAR(r.translation()[1], -4, 1e-3);

    PixelMatrix<double> halfTurn(100, 120);
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 120; ++j) halfTurn(i, j) = source(99 - i, 119 - j);
    r.setTarget(halfTurn);
    r.run();
    EXPECT_NEAR(turnOf(r.rotation()), 0, 1e-9) << "principal axes do not see a half turn";
  }
}

TEST(PrincipalAxesImageRegistration, TheCentreIsHalfTheSourceSize) {
  // A source whose intensity centre is C = (256, 128): whatever the turn,
  // the translation is ct - C.
  PixelMatrix<double> source = zeros<double>(512, 256);
  // A 3 x 3 block at rows 255..257 and columns 127..129 makes the intensity centre exactly half
  // the 512 x 256 size. Both origin choices then coincide at C.
  for (int i = 255; i <= 257; ++i)
    for (int j = 127; j <= 129; ++j) source(i, j) = 1;
  const PixelMatrix<double> target = ellipse<double>(25, 30, 10.5, 12.25, 0.3);
  PrincipalAxesImageRegistration<double> r;
  r.setSource(source);
  r.setTarget(target);
  r.run();
  // The target's axis lies at 0.3 rad, so the rotation is not the identity, and the translation
  // check below would fail if it depended on the turn.
  EXPECT_GT(turnOf(r.rotation()), 0.2) << "a real turn";
  MatrixPrincipalAxesAnalysis<double> a;
  a.apply(target);
  // The motion maps C to the target centre ct: R (C - C) + C + t = ct, so t = ct - C on each axis.
  EXPECT_NEAR(r.translation()[0], a.getInertiaCenter()[0] - 256, 1e-9);
  EXPECT_NEAR(r.translation()[1], a.getInertiaCenter()[1] - 128, 1e-9);
}

// A section turned and shifted by known amounts comes back within a pixel
// and a tenth of a degree, also where the principal-axes analysis takes the
// major axis of one raster and the minor axis of the other.
TYPED_TEST(PrincipalAxesTyped, ATurnedAndShiftedSectionIsRegisteredBack) {
  using T = TypeParam;
  struct Case {
    double source, target;  // axis angles in degrees
  };
  // The pairs straddle 0 and 90 degrees (2 to -2, 80 to 100, 85 to 95), where the test's comment
  // says the analysis mixes major and minor axes. The others stay on one side.
  const Case cases[] = {{2, -2}, {-2, 2}, {80, 100}, {30, 40}, {25, 32}, {85, 95}, {-40, -33}};
  // (r0, c0) lies off the image centre (55, 60), so the two origin choices give different
  // rotations and translations.
  const double r0 = 52.5, c0 = 61.0;
  const Vector<double> shift{4.5, -7.25};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " -> " + std::to_string(c.target));
    const double turn = radians(c.target - c.source);
    // The source turned about (r0, c0), then shifted.
    const PixelMatrix<T> source = ellipse<T>(110, 120, r0, c0, radians(c.source));
    const PixelMatrix<T> target =
        ellipse<T>(110, 120, r0 + shift[0], c0 + shift[1], radians(c.target));
    for (const bool centred : {true, false}) {
      PrincipalAxesImageRegistration<T> r;
      r.setImageCenteredRotation(centred);
      r.setSource(source);
      r.setTarget(target);
      r.run();
      const double found = std::atan2(r.rotation()(1, 0), r.rotation()(0, 0));
      // The turn found must match the true turn, target minus source, to within a tenth of a
      // degree.
      EXPECT_NEAR(found * 180 / kPi, c.target - c.source, 0.1);
      // Points of the ellipse's axis land where the true motion puts them.
      for (const double along : {-20.0, 0.0, 20.0}) {
        // Points 20 pixels either side of the source centre along its long axis, plus the centre
        // itself, are each moved by the true motion. At along 0, expected is (r0 + 4.5, c0 -
        // 7.25).
        const Vector<double> p{r0 + along * std::cos(radians(c.source)),
                               c0 + along * std::sin(radians(c.source))};
        const Vector<double> expected{
            r0 + shift[0] + std::cos(turn) * (p[0] - r0) - std::sin(turn) * (p[1] - c0),
            c0 + shift[1] + std::sin(turn) * (p[0] - r0) + std::cos(turn) * (p[1] - c0)};
        MatrixPrincipalAxesAnalysis<T> a;
        a.apply(source);
        // moved must use the same origin the registration rotates about. That is half of 110 x 120
        // when image-centred, otherwise the source's intensity centre as analysed separately here.
        const Vector<double> origin =
            centred ? Vector<double>{55.0, 60.0}
                    : Vector<double>{static_cast<double>(a.getInertiaCenter()[0]),
                                     static_cast<double>(a.getInertiaCenter()[1])};
        const Vector<double> q = moved(r, p, origin);
        EXPECT_LT(q.distance(expected), 1.0) << "along " << along;
      }
    }
  }
}

TEST(PrincipalAxesImageRegistration, RefusalsKeepThePreviousResult) {
  PrincipalAxesImageRegistration<float> r;
  const PixelMatrix<float> source = ellipse<float>(30, 30, 14, 15, 0.2);
  const PixelMatrix<float> black = zeros<float>(30, 30);
  // Running before both rasters are set raises UsageError and leaves both results empty:
  // translation of size 0 and rotation with 0 rows.
  expectError<UsageError>([&] { r.run(); }, "void PrincipalAxesImageRegistration<T>::run()",
                          "Source or target raster not set");
  EXPECT_EQ(r.translation().getSize(), 0);
  EXPECT_EQ(r.rotation().getSize1(), 0);
  r.setSource(source);
  r.setTarget(source);
  r.run();
  const Vector<double> translation = r.translation();
  const Matrix<double> rotation = r.rotation();
  r.setTarget(black);
  // A black target is refused through the inner analysis's ValueError. The previous translation
  // and rotation must survive unchanged.
  expectErrorWhat<ValueError>([&] { r.run(); }, "The image intensities sum to zero.");
  EXPECT_EQ(r.translation(), translation);
  EXPECT_EQ(r.rotation(), rotation);
}

}  // namespace
