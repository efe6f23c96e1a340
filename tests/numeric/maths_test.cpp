/*
 * Tests the Maths helpers: power-of-two and factorial functions with their range errors,
 * log-factorial and Poisson probabilities, angle conversion and squaring. It also tests fround
 * with its saturation, step and vector forms, and the 2-D and 3-D rotation matrices with
 * rotationAngle and decomposeRotationMatrix3D. Rotations are checked with the local product and
 * apply helpers, and decompositions by rebuilding the matrix from the angles found.
 */
#include "numeric/maths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "support/typelists.h"

namespace {

const double kDoublePi = 3.141592653589793;

TEST(Maths, IsPowerOfTwo) {
  // Zero, negative values and INT_MIN, a single set bit in two's complement, are not powers of
  // two.
  const struct {
    int n;
    bool expected;
  } cases[] = {{0, false},  {1, true},        {2, true},       {64, true},      {96, false},
               {-8, false}, {INT_MIN, false}, {1 << 30, true}, {INT_MAX, false}};
  for (const auto& c : cases) EXPECT_EQ(Maths::isPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(Maths, NextPowerOfTwo) {
  const struct {
    int n;
    int expected;
  } cases[] = {{-5, 1},
               {0, 1},
               {1, 1},
               {2, 2},
               {3, 4},
               {64, 64},
               {65, 128},
               {(1 << 29) + 1, 1 << 30},
               {1 << 30, 1 << 30}};
  // Inputs up to 1 give 1, and exact powers map to themselves, so 1 << 30 is the largest result
  // that fits.
  for (const auto& c : cases) EXPECT_EQ(Maths::nextPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(Maths, NextPowerOfTwoBeyondIntThrowsInsteadOfLooping) {
  // Above 1 << 30 the next power would be 1 << 31, outside int, so RangeError is expected.
  EXPECT_THROW(Maths::nextPowerOfTwo((1 << 30) + 1), RangeError);
  EXPECT_THROW(Maths::nextPowerOfTwo(INT_MAX), RangeError);
}

TEST(Maths, FactorialIsExactUpTo12) {
  const struct {
    int n;
    int expected;
  } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {5, 120}, {9, 362880}, {10, 3628800}, {12, 479001600}};
  // Negative n counts as 0! = 1. 12! is the largest factorial in int, since 13! = 6227020800
  // exceeds INT_MAX.
  for (const auto& c : cases) EXPECT_EQ(Maths::factorial(c.n), c.expected) << c.n;
}

TEST(Maths, FactorialBeyondIntThrows) {
  try {
    Maths::factorial(13);
    FAIL() << "no exception";
  } catch (const RangeError& e) {
    EXPECT_EQ(e.getWhat(), "Factorial exceeds the int range");
  }
}

TEST(Maths, LogFactorial) {
  // A negative argument gives 0, matching factorial's 1 for negative n.
  EXPECT_EQ(Maths::logFactorial(-2), 0.0f);
  EXPECT_EQ(Maths::logFactorial(0), 0.0f);
  EXPECT_EQ(Maths::logFactorial(1), 0.0f);
  EXPECT_NEAR(Maths::logFactorial(5), std::log(120.0), 1e-6);
  // lgamma(101) = ln(100!), independent of the summation.
  EXPECT_NEAR(Maths::logFactorial(100), std::lgamma(101.0), 1e-3);
}

TEST(Maths, PdfPoisson) {
  // e^-2 2^3 / 3! computed in double.
  EXPECT_NEAR(Maths::pdfPoisson(2.0f, 3), 0.18044704431548356, 1e-6);
  EXPECT_NEAR(Maths::pdfPoisson(0.7f, 0), std::exp(-0.7), 1e-7);
  float total = 0.0f;
  // For mean 4.5 the tail beyond k = 39 is negligible, so the sum must be 1 within 1e-5.
  for (unsigned int k = 0; k < 40; ++k) total += Maths::pdfPoisson(4.5f, k);
  EXPECT_NEAR(total, 1.0f, 1e-5);
}

TEST(Maths, AngleConversion) {
  // The conversions are expected to be exact after rounding to float; 1 radian is 57.29578 degrees
  // in float.
  EXPECT_EQ(Maths::toRadians(180.0f), static_cast<float>(kDoublePi));
  EXPECT_EQ(Maths::toDegrees(static_cast<float>(kDoublePi)), 180.0f);
  EXPECT_EQ(Maths::toDegrees(1.0f), 57.29578f);
  EXPECT_EQ(Maths::toRadians(0.0f), 0.0f);
}

TEST(Maths, Sqr) {
  EXPECT_EQ(Maths::sqr(-7), 49);
  EXPECT_EQ(Maths::sqr(1.5f), 2.25f);
  EXPECT_EQ(Maths::sqr(-0.5L), 0.25L);
}

template <class T>
class MathsFloating : public ::testing::Test {};
TYPED_TEST_SUITE(MathsFloating, FloatingElementTypes);

TYPED_TEST(MathsFloating, FroundRoundsHalvesUp) {
  using T = TypeParam;
  const struct {
    T x;
    int expected;
  } cases[] = {{T(2.5), 3},  {T(-2.5), -2},  {T(-0.5), 0}, {T(-1.5), -1}, {T(0.5), 1},
               {T(1.49), 1}, {T(-1.51), -2}, {T(0), 0},    {T(-0.0), 0}};
  // Halves round toward positive infinity, so 2.5 gives 3, -2.5 gives -2 and -0.5 gives 0; other
  // values round to nearest.
  for (const auto& c : cases) EXPECT_EQ(Maths::fround(c.x), c.expected) << static_cast<double>(c.x);
}

TYPED_TEST(MathsFloating, FroundSaturatesOutsideInt) {
  using T = TypeParam;
  // Values beyond int clamp to INT_MAX or INT_MIN, infinity gives INT_MAX and NaN gives 0.
  EXPECT_EQ(Maths::fround(T(3e9)), INT_MAX);
  EXPECT_EQ(Maths::fround(T(-3e9)), INT_MIN);
  EXPECT_EQ(Maths::fround(std::numeric_limits<T>::infinity()), INT_MAX);
  EXPECT_EQ(Maths::fround(std::numeric_limits<T>::quiet_NaN()), 0);
  EXPECT_EQ(Maths::fround(T(INT_MAX)), INT_MAX);
  EXPECT_EQ(Maths::fround(T(INT_MIN)), INT_MIN);
}

TYPED_TEST(MathsFloating, FroundToStep) {
  using T = TypeParam;
  const struct {
    T x;
    T step;
    T expected;
  } cases[] = {{T(1.3), T(0.25), T(1.25)},     {T(0.375), T(0.25), T(0.5)},
               {T(-0.375), T(0.25), T(-0.25)}, {T(7), T(2), T(8)},
               {T(-7), T(2), T(-6)},           {T(1.3), T(0), T(1.3)},
               {T(-4.25), T(-0.5), T(-4.5)}};
  // Rounding is to the nearest multiple of step, with halves going up. 0.375 / 0.25 = 1.5 becomes
  // 2, so 0.5, and -0.375 gives -1.5, then -1, so -0.25. A zero step returns x unchanged, and step
  // -0.5 takes -4.25 (ratio 8.5, up to 9) to -4.5.
  for (const auto& c : cases)
    EXPECT_EQ(Maths::fround(c.x, c.step), c.expected) << static_cast<double>(c.x);
}

TYPED_TEST(MathsFloating, FroundVectorForms) {
  using T = TypeParam;
  EXPECT_EQ(Maths::fround(Vector<T>()).getSize(), 0);
  EXPECT_EQ(Maths::fround(Vector<T>(), T(0.5)).getSize(), 0);
  const Vector<T> v{T(1.3), T(2.5), T(-2.5), T(-0.375)};
  // Without a step the vector form returns Vector<int>; with a step it keeps T.
  EXPECT_EQ(Maths::fround(v), (Vector<int>{1, 3, -2, 0}));
  EXPECT_EQ(Maths::fround(v, T(0.25)), (Vector<T>{T(1.25), T(2.5), T(-2.5), T(-0.25)}));
}

TEST(Maths, FroundSumsFloatsInDouble) {
  // 0.49999997f + 0.5f rounds to 1 in single precision.
  EXPECT_EQ(Maths::fround(0.49999997f), 0);
  EXPECT_EQ(Maths::fround(std::nextafter(0.5f, 0.0f)), 0);
}

TEST(Maths, FroundSumsLongDoublesInLongDouble) {
  // 0.5 - 2^-63 rounds to 0.5 in double, and the sum then to 1.
  EXPECT_EQ(Maths::fround(0.5L - std::ldexp(1.0L, -63)), 0);
}

// The 3 x 3 product a b, written out so that the checks do not depend on
// the matrix arithmetic of another library.
Matrix<float> product(const Matrix<float>& a, const Matrix<float>& b) {
  Matrix<float> p;
  // setZeros gives the += accumulation a zero start.
  p.setZeros(3, 3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) p(i, j) += a(i, k) * b(k, j);
    }
  }
  return p;
}

template <class T>
Vector<T> apply(const Matrix<T>& m, const Vector<T>& v) {
  // The result has m's row count, and the inner loop runs over v's length, so v may not be longer
  // than m's rows are wide.
  Vector<T> r(static_cast<unsigned int>(m.getSize1()));
  for (int i = 0; i < m.getSize1(); ++i) {
    r[i] = 0;
    for (int k = 0; k < v.getSize(); ++k) r[i] += m(i, k) * v[k];
  }
  return r;
}

TYPED_TEST(MathsFloating, RotationsTurnAxesCounterClockwise) {
  using T = TypeParam;
  const T quarter = T(kDoublePi / 2);
  const struct {
    Matrix<T> m;
    Vector<T> from;
    Vector<T> to;
  } cases[] = {{Maths::xRotationMatrix3D(quarter), {0, 1, 0}, {0, 0, 1}},
               {Maths::yRotationMatrix3D(quarter), {0, 0, 1}, {1, 0, 0}},
               {Maths::zRotationMatrix3D(quarter), {1, 0, 0}, {0, 1, 0}},
               {Maths::rotationMatrix(quarter), {1, 0}, {0, 1}}};
  for (const auto& c : cases) {
    // A quarter turn maps y to z about x, z to x about y and x to y about z, and in 2-D x to y.
    const Vector<T> turned = apply(c.m, c.from);
    ASSERT_EQ(turned.getSize(), c.to.getSize());
    for (int i = 0; i < turned.getSize(); ++i)
      EXPECT_NEAR(double(turned[i]), double(c.to[i]), 1e-7);
  }
}

TYPED_TEST(MathsFloating, RotationAngleInvertsRotationMatrix) {
  using T = TypeParam;
  const T tolerance = 4 * std::numeric_limits<T>::epsilon();
  for (int i = -99; i <= 99; ++i) {
    // The angles run from -0.99π to 0.99π in steps of π/100 and stay inside (-π, π), so no
    // wrap-around is expected.
    const T angle = T(kDoublePi) * T(i) / T(100);
    EXPECT_NEAR(Maths::rotationAngle(Maths::rotationMatrix(angle)), angle, tolerance) << i;
  }
}

TYPED_TEST(MathsFloating, RotationAngleRefusesSmallMatrices) {
  using T = TypeParam;
  // A single row and rows with no columns both throw SizeError.
  EXPECT_THROW(Maths::rotationAngle(Matrix<T>(1, 2)), SizeError);
  EXPECT_THROW(Maths::rotationAngle(Matrix<T>(2, 0)), SizeError);
}

struct Angles {
  float x, y, z;
};

Angles decompose(const Matrix<float>& m) {
  Angles a{};
  Maths::decomposeRotationMatrix3D(m, a.x, a.y, a.z);
  return a;
}

Matrix<float> compose(float ax, float ay, float az) {
  // compose builds Rx · Ry · Rz, the product that decompose is expected to invert.
  return product(product(Maths::xRotationMatrix3D(ax), Maths::yRotationMatrix3D(ay)),
                 Maths::zRotationMatrix3D(az));
}

TEST(Maths, DecomposeKnownRotations) {
  const float pi = static_cast<float>(kDoublePi);
  const struct {
    const char* name;
    Matrix<float> m;
    Angles expected;
  } cases[] = {{"identity", compose(0, 0, 0), {0, 0, 0}},
               {"Rx(0.3)", Maths::xRotationMatrix3D(0.3f), {0.3f, 0, 0}},
               {"Rx(5e-7) is below the tolerance", Maths::xRotationMatrix3D(5e-7f), {0, 0, 0}},
               {"Rx(-2) puts ax in (0, pi)", Maths::xRotationMatrix3D(-2.0f), {pi - 2, pi, pi}},
               {"Rz(1)", Maths::zRotationMatrix3D(1.0f), {0, 0, 1}}};
  // Rx(-2) is expected back as the other triple for the same matrix, (π - 2, π, π), and an angle
  // of 5e-7 comes back as exactly 0.
  for (const auto& c : cases) {
    const Angles a = decompose(c.m);
    EXPECT_NEAR(a.x, c.expected.x, 1e-6) << c.name;
    EXPECT_NEAR(a.y, c.expected.y, 1e-6) << c.name;
    EXPECT_NEAR(a.z, c.expected.z, 1e-6) << c.name;
  }
}

TEST(Maths, DecomposeYRotationGivesItsAngle) {
  for (int i = -19; i <= 19; ++i) {
    const float b = static_cast<float>(kDoublePi * i / 20);
    const Angles a = decompose(Maths::yRotationMatrix3D(b));
    // For a pure y rotation from -0.95π to 0.95π, the x and z angles must be exactly zero.
    EXPECT_EQ(a.x, 0.0f) << i;
    EXPECT_NEAR(a.y, b, 1e-6) << i;
    EXPECT_EQ(a.z, 0.0f) << i;
  }
}

TEST(Maths, DecomposeGimbalLock) {
  // ay = pi/2 zeroes m(1,2) and m(2,2): only ax + az is determined.
  Matrix<float> m = compose(0.4f, static_cast<float>(kDoublePi / 2), 0.9f);
  // Setting both entries to exactly zero makes decompose take the lock branch despite rounding in
  // the composed matrix. That branch sets ax to 0 and puts ax + az = 0.4 + 0.9 = 1.3 into az.
  m(1, 2) = 0;
  m(2, 2) = 0;
  const Angles a = decompose(m);
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_EQ(a.z, std::atan2(m(1, 0), m(1, 1)));
  EXPECT_NEAR(a.z, 1.3f, 1e-6);
}

TEST(Maths, DecomposeRecomposesOverAGridOfAngles) {
  // Angles from -pi to pi in steps of pi/8 on every axis, quarter turns
  // (gimbal lock at ay = ±pi/2) included: the three angles found need not be
  // those given, but they must rebuild the same matrix.
  const float step = static_cast<float>(kDoublePi / 8);
  for (int i = -8; i <= 8; ++i) {
    for (int j = -8; j <= 8; ++j) {
      for (int k = -8; k <= 8; ++k) {
        const Matrix<float> m = compose(i * step, j * step, k * step);
        const Angles a = decompose(m);
        // Whatever triple comes back, ax must lie within [-π, π].
        EXPECT_LE(std::fabs(a.x), static_cast<float>(kDoublePi));
        const Matrix<float> back = compose(a.x, a.y, a.z);
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 3; ++c) {
            ASSERT_NEAR(back(r, c), m(r, c), 2e-6)
                << i << ' ' << j << ' ' << k << " at " << r << ',' << c;
          }
        }
      }
    }
  }
}

TEST(Maths, DecomposeGivesBackAnglesInsideTheQuarterTurns) {
  // ax in (-pi/4, pi/2) and ay in (-pi/2, pi/2) are the angles it returns;
  // ax in (-pi/2, -pi/4) comes back as ax + pi, with ay and az to match.
  const float step = static_cast<float>(kDoublePi / 12);
  // The grid spans ax from -π/6 to 5π/12, ay from -5π/12 to 5π/12 and az from -11π/12 to 11π/12,
  // where each angle is expected back as given.
  for (int i = -2; i <= 5; ++i) {
    for (int j = -5; j <= 5; ++j) {
      for (int k = -11; k <= 11; ++k) {
        const Angles a = decompose(compose(i * step, j * step, k * step));
        ASSERT_NEAR(a.x, i * step, 2e-6) << i << ' ' << j << ' ' << k;
        ASSERT_NEAR(a.y, j * step, 2e-6) << i << ' ' << j << ' ' << k;
        ASSERT_NEAR(a.z, k * step, 4e-6) << i << ' ' << j << ' ' << k;
      }
    }
  }
}

TEST(Maths, DecomposeRefusesSmallMatrices) {
  float ax = 7, ay = 7, az = 7;
  try {
    // Two rows are too few, and the message names that.
    Maths::decomposeRotationMatrix3D(Matrix<float>(2, 3), ax, ay, az);
    FAIL() << "no exception";
  } catch (const SizeError& e) {
    EXPECT_EQ(e.getWhat(), "Matrix too small");
  }
  Matrix<float> shortRow = Maths::xRotationMatrix3D(0.1f);
  // A third row shortened to two elements is refused too, and ax keeps its prior value 7 after the
  // throw.
  shortRow[2].setSize(2);
  EXPECT_THROW(Maths::decomposeRotationMatrix3D(shortRow, ax, ay, az), SizeError);
  EXPECT_EQ(ax, 7.0f);
}

}  // namespace
