// NearestInterpolation<T>: rounding and clamping.
#include "processing/nearestinterpolation.h"

#include "foundation/elementtypes.h"
#include "numeric/maths.h"

template <class T>
NearestInterpolation<T>::NearestInterpolation() = default;

template <class T>
NearestInterpolation<T>::~NearestInterpolation() = default;

template <class T>
int NearestInterpolation<T>::index(float x, int size) {
  // Rounding can still land outside the raster (3.6 on an axis of size 4 gives 4), so the rounded
  // index is clamped once more into 0 .. size - 1.
  const int i = Maths::fround(Interpolation<T>::clamped(x, size));
  return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

template <class T>
T NearestInterpolation<T>::eval(float x1, float x2, const PixelMatrix<T>& m) const {
  // The check comes before any element is read, so a refused position raises the error of
  // Interpolation<T> instead of indexing.
  this->requireSamplable(
      m, x1, x2, "T NearestInterpolation<T>::eval(float, float, const PixelMatrix<T>&) const");
  // x1 picks the row and x2 the column, each rounded and clamped on its own axis.
  return m[index(x1, m.getSize1())][index(x2, m.getSize2())];
}

template <class T>
T NearestInterpolation<T>::eval(float x1, float x2, float x3, const VoxelMatrix<T>& v) const {
  this->requireSamplable(
      v, x1, x2, x3,
      "T NearestInterpolation<T>::eval(float, float, float, const VoxelMatrix<T>&) const");
  return v(index(x1, v.getSize1()), index(x2, v.getSize2()), index(x3, v.getSize3()));
}

// Only the floating element types get an instantiation.
#define VELDRA_INSTANTIATE(T) template class NearestInterpolation<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
