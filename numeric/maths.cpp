// Maths: rounding, powers of two, factorials, angle conversion and rotation
// matrices.
#include "numeric/maths.h"

#include <cmath>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "numex/roundhalfup.h"

namespace {

const double kPi = 3.141592653589793;

// Whether rows 0 .. rows - 1 of m exist and each holds at least `columns`
// elements (a caller may have changed the length of a single row).
template <class T>
bool holds(const Matrix<T>& m, int rows, int columns) {
  if (m.getSize1() < rows) return false;
  for (int r = 0; r < rows; ++r) {
    if (m[r].getSize() < columns) return false;
  }
  return true;
}

// The n x n zero matrix with (c, -s; s, c) written at rows and columns
// (i, j): a rotation of the plane of axes i and j, the rest the identity.
template <class T>
Matrix<T> planeRotation(int n, int i, int j, T angle) {
  const T c = std::cos(angle);
  const T s = std::sin(angle);
  Matrix<T> m;
  m.setZeros(n, n);
  for (int k = 0; k < n; ++k) m(k, k) = 1;
  m(i, i) = c;
  m(i, j) = -s;
  m(j, i) = s;
  m(j, j) = c;
  return m;
}

}  // namespace

bool Maths::isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int Maths::nextPowerOfTwo(int n) {
  const int largest = 1 << 30;
  if (n > largest) {
    throwError<RangeError>("int Maths::nextPowerOfTwo(const int)",
                           "No power of two in the int range is that large");
  }
  int power = 1;
  while (power < n) power *= 2;
  return power;
}

float Maths::logFactorial(int n) {
  float sum = 0.0f;
  for (int i = 2; i <= n; ++i) sum += std::log(static_cast<float>(i));
  return sum;
}

int Maths::factorial(int n) {
  // 13! is the first factorial beyond INT_MAX.
  if (n > 12)
    throwError<RangeError>("int Maths::factorial(const int)", "Factorial exceeds the int range");
  int product = 1;
  for (int i = 2; i <= n; ++i) product *= i;
  return product;
}

float Maths::pdfPoisson(float lambda, unsigned int k) {
  const float exponent = std::log(lambda) * static_cast<float>(k) - lambda;
  return std::exp(exponent - logFactorial(static_cast<int>(k)));
}

float Maths::toRadians(float degrees) { return static_cast<float>(kPi * degrees / 180.0); }

float Maths::toDegrees(float radians) { return static_cast<float>(180.0 * radians / kPi); }

template <class T>
int Maths::fround(T x) {
  if constexpr (std::is_same_v<T, long double>) {
    // An integral long double in the int range converts to double exactly,
    // and roundHalfUp then only saturates and maps NaN to 0.
    return roundHalfUp(static_cast<double>(std::floor(x + 0.5L)));
  } else {
    return roundHalfUp(static_cast<double>(x));
  }
}

template <class T>
T Maths::fround(T x, T step) {
  if (step == 0) return x;
  const T quotient = x / step;
  return static_cast<T>(fround(quotient)) * step;
}

template <class T>
Vector<int> Maths::fround(const Vector<T>& v) {
  Vector<int> rounded(static_cast<unsigned int>(v.getSize()));
  for (int i = 0; i < v.getSize(); ++i) rounded[i] = fround(v[i]);
  return rounded;
}

template <class T>
Vector<T> Maths::fround(const Vector<T>& v, T step) {
  Vector<T> rounded(static_cast<unsigned int>(v.getSize()));
  for (int i = 0; i < v.getSize(); ++i) rounded[i] = fround(v[i], step);
  return rounded;
}

template <class T>
Matrix<T> Maths::xRotationMatrix3D(T angle) {
  return planeRotation(3, 1, 2, angle);
}

template <class T>
Matrix<T> Maths::yRotationMatrix3D(T angle) {
  return planeRotation(3, 2, 0, angle);
}

template <class T>
Matrix<T> Maths::zRotationMatrix3D(T angle) {
  return planeRotation(3, 0, 1, angle);
}

template <class T>
Matrix<T> Maths::rotationMatrix(T angle) {
  return planeRotation(2, 0, 1, angle);
}

template <class T>
T Maths::rotationAngle(const Matrix<T>& m) {
  if (!holds(m, 2, 1))
    throwError<SizeError>("T Maths::rotationAngle(const Matrix<T>&)", "Matrix too small");
  return std::atan2(m(1, 0), m(0, 0));
}

void Maths::decomposeRotationMatrix3D(const Matrix<float>& m, float& ax, float& ay, float& az) {
  if (!holds(m, 3, 3)) {
    throwError<SizeError>(
        "void Maths::decomposeRotationMatrix3D(const Matrix<float>&,float&,float&,float&)",
        "Matrix too small");
  }
  // (c, s) rotates rows 1 and 2 so that c m(1,2) + s m(2,2) = 0; dividing by
  // the larger of the two entries keeps t within [-1, 1]. Written as a
  // negated test so that a NaN entry yields NaN angles, not a silent 0.
  float c = 1.0f;
  float s = 0.0f;
  if (!(std::fabs(m(1, 2)) < Vector<float>::epsilon())) {
    if (std::fabs(m(2, 2)) > std::fabs(m(1, 2))) {
      const float t = -m(1, 2) / m(2, 2);
      c = 1.0f / std::sqrt(1.0f + t * t);
      s = t * c;
    } else {
      const float t = -m(2, 2) / m(1, 2);
      s = 1.0f / std::sqrt(1.0f + t * t);
      c = t * s;
    }
  }
  ax = std::atan2(s, c);
  const float ayCosine = c * m(2, 2) - s * m(1, 2);
  ay = std::atan2(m(0, 2), ayCosine);
  const float azSine = c * m(1, 0) + s * m(2, 0);
  const float azCosine = c * m(1, 1) + s * m(2, 1);
  az = std::atan2(azSine, azCosine);
}

#define VELDRA_INSTANTIATE(T)                               \
  template int Maths::fround<T>(T);                         \
  template T Maths::fround<T>(T, T);                        \
  template Vector<int> Maths::fround<T>(const Vector<T>&);  \
  template Vector<T> Maths::fround<T>(const Vector<T>&, T); \
  template Matrix<T> Maths::xRotationMatrix3D<T>(T);        \
  template Matrix<T> Maths::yRotationMatrix3D<T>(T);        \
  template Matrix<T> Maths::zRotationMatrix3D<T>(T);        \
  template Matrix<T> Maths::rotationMatrix<T>(T);           \
  template T Maths::rotationAngle<T>(const Matrix<T>&);
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
