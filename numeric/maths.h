// Maths: the small numeric functions that the whole of Veldra shares:
// half-up rounding, squares, powers of two, factorials and the Poisson
// probability, degree and radian conversion, and the rotation matrices of
// the plane and of space with the splitting of a space rotation into angles.
#pragma once

#include "numex/numexmatrix.h"
#include "numex/numexvector.h"

// Static members only; no state, so every member may be called from any
// thread at any time. Angles are in radians except the argument of
// toRadians and the result of toDegrees. Rotation matrices act on column
// vectors (v' = m v) and are right-handed: a positive angle turns
// counter-clockwise seen from the positive end of the axis.
class Maths {
 public:
  Maths() = delete;

  // Whether n is a positive power of two (false for 0 and every negative n).
  static bool isPowerOfTwo(int n);
  // The smallest power of two not below n; 1 for n <= 1. n above 2^30 has no
  // such int and raises RangeError.
  static int nextPowerOfTwo(int n);

  // ln(n!) as a single-precision sum of logf(i), i = 2 .. n, in that order
  // (n - 1 logarithms); 0 for n < 2.
  static float logFactorial(int n);
  // n! computed exactly; 1 for n <= 1. From n = 13 on n! is beyond int and
  // raises RangeError.
  static int factorial(int n);
  // The probability of k events of a Poisson law of mean lambda > 0,
  // expf(k ln lambda - lambda - logFactorial(k)), in single precision.
  static float pdfPoisson(float lambda, unsigned int k);

  // Degrees to radians and back, formed in double and rounded once to float:
  // toDegrees(toRadians(180)) is exactly 180.
  static float toRadians(float degrees);
  static float toDegrees(float radians);

  // x * x in the arithmetic of T. Inline because geometry and spectra call
  // it in their inner loops. For int, float, double and long double.
  template <class T>
  static T sqr(T x) {
    return x * x;
  }

  // floor(x + 0.5): the nearest int, halves upward (2.5 gives 3, -2.5 gives
  // -2). float and double form the sum in double (exact for every float),
  // long double in long double. Values beyond int saturate to INT_MIN or
  // INT_MAX and NaN gives 0. For float, double and long double.
  template <class T>
  static int fround(T x);
  // The multiple of step nearest to x, halves upward: fround(x / step) * step,
  // the quotient and the product in T. A step of 0 returns x unchanged.
  template <class T>
  static T fround(T x, T step);
  // The scalar forms applied to every element, in a new vector of v's size.
  template <class T>
  static Vector<int> fround(const Vector<T>& v);
  template <class T>
  static Vector<T> fround(const Vector<T>& v, T step);

  // The 3 x 3 rotations by angle about the x, y and z axes, and the 2 x 2
  // rotation of the plane; sine and cosine in the precision of T. For
  // float, double and long double.
  template <class T>
  static Matrix<T> xRotationMatrix3D(T angle);
  template <class T>
  static Matrix<T> yRotationMatrix3D(T angle);
  template <class T>
  static Matrix<T> zRotationMatrix3D(T angle);
  template <class T>
  static Matrix<T> rotationMatrix(T angle);
  // The angle of a plane rotation, atan2(m(1,0), m(0,0)) in (-pi, pi]; the
  // inverse of rotationMatrix. Only those two entries are read; a matrix
  // without them raises SizeError.
  template <class T>
  static T rotationAngle(const Matrix<T>& m);

  // Splits a space rotation into the angles with m = Rx(ax) Ry(ay) Rz(az),
  // in float arithmetic: a plane rotation of rows 1 and 2 that zeroes m(1,2)
  // gives ax (0 when |m(1,2)| < 1e-6, else in (-pi/2, pi/2) when |m(2,2)| >
  // |m(1,2)| and in (0, pi) otherwise); the rotated rows give ay and az.
  // m(0,0) and m(0,1) are not read and m is not checked to be a rotation.
  // A matrix smaller than 3 x 3 raises SizeError.
  static void decomposeRotationMatrix3D(const Matrix<float>& m, float& ax, float& ay, float& az);
};
