// LinearInterpolation<T>: the interior test and the linear weights.
#include "processing/linearinterpolation.h"

#include <cmath>

#include "foundation/elementtypes.h"
#include "processing/nearestinterpolation.h"

namespace {

// The lower grid index of x and its fraction above it; false unless the
// index lies in 0 .. size - 2.
template <class T>
bool interiorIndex(float x, int size, int& i, T& fraction) {
  // floor, not truncation: x = -0.5 gives i = -1, which is outside, rather than 0. The clamp
  // before keeps x within int range.
  i = static_cast<int>(std::floor(x));
  // The fraction lies in [0, 1): x = 2.25 gives i = 2 and fraction 0.25.
  fraction = static_cast<T>(x - static_cast<float>(i));
  // i stays below size - 1 so that i + 1 is also a valid index. A size of 1 never passes.
  return i >= 0 && i < size - 1;
}

// (1 - a) p + a q.
template <class T>
T between(T p, T q, T a) {
  // For finite values, a = 0 gives p exactly and a = 1 gives q exactly, which keeps integer
  // positions on the elements.
  return (T(1) - a) * p + a * q;
}

}  // namespace

template <class T>
LinearInterpolation<T>::LinearInterpolation() = default;

template <class T>
LinearInterpolation<T>::~LinearInterpolation() = default;

template <class T>
T LinearInterpolation<T>::eval(float x1, float x2, const PixelMatrix<T>& m) const {
  this->requireSamplable(
      m, x1, x2, "T LinearInterpolation<T>::eval(float, float, const PixelMatrix<T>&) const");
  int i, j;
  T a, b;
  const bool inside1 = interiorIndex(this->clamped(x1, m.getSize1()), m.getSize1(), i, a);
  const bool inside2 = interiorIndex(this->clamped(x2, m.getSize2()), m.getSize2(), j, b);
  // If any axis is outside the interior, the whole position falls back to nearest sampling with
  // the unclamped coordinates, even when the other axes are interior.
  if (!(inside1 && inside2)) return NearestInterpolation<T>().eval(x1, x2, m);
  // At (1.25, 2.5): i = 1, a = 0.25, j = 2, b = 0.5. s0 mixes rows 1 and 2 in column 2, s1 does
  // the same in column 3, and the result lies halfway between them.
  const T s0 = between(m[i][j], m[i + 1][j], a);
  const T s1 = between(m[i][j + 1], m[i + 1][j + 1], a);
  return between(s0, s1, b);
}

template <class T>
T LinearInterpolation<T>::eval(float x1, float x2, float x3, const VoxelMatrix<T>& v) const {
  this->requireSamplable(
      v, x1, x2, x3,
      "T LinearInterpolation<T>::eval(float, float, float, const VoxelMatrix<T>&) const");
  int i, j, k;
  T a, b, c;
  const bool inside1 = interiorIndex(this->clamped(x1, v.getSize1()), v.getSize1(), i, a);
  const bool inside2 = interiorIndex(this->clamped(x2, v.getSize2()), v.getSize2(), j, b);
  const bool inside3 = interiorIndex(this->clamped(x3, v.getSize3()), v.getSize3(), k, c);
  if (!(inside1 && inside2 && inside3)) return NearestInterpolation<T>().eval(x1, x2, x3, v);
  // This is the bilinear value of plane p, formed as in the 2-D form; planes k and k + 1 are then
  // mixed by c.
  const auto plane = [&](int p) {
    const T s0 = between(v(i, j, p), v(i + 1, j, p), a);
    const T s1 = between(v(i, j + 1, p), v(i + 1, j + 1, p), a);
    return between(s0, s1, b);
  };
  return between(plane(k), plane(k + 1), c);
}

#define VELDRA_INSTANTIATE(T) template class LinearInterpolation<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
