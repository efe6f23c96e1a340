// Interpolation<T>: the vector forms and the shared refusals.
#include "processing/interpolation.h"

#include <cmath>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"

namespace {

// Only a lower bound is checked: extra elements are ignored, so a three-element position may
// sample a 2-D raster.
void requirePosition(const Vector<float>& p, int axes, const char* where) {
  if (p.getSize() < axes) throwError<SizeError>(where, "Position vector too short");
}

void requireNumbers(float x1, float x2, float x3, const char* where) {
  // A 2-D caller passes 0.0f as x3, so only a NaN among its own two coordinates is refused.
  if (std::isnan(x1) || std::isnan(x2) || std::isnan(x3))
    throwError<ValueError>(where, "Position is not a number");
}

}  // namespace

template <class T>
Interpolation<T>::~Interpolation() = default;

template <class T>
T Interpolation<T>::eval(const Vector<float>& p, const PixelMatrix<T>& m) const {
  // The length is checked before p[0] and p[1] are read; the coordinate form then refuses an empty
  // raster and NaN.
  requirePosition(p, 2,
                  "T Interpolation<T>::eval(const Vector<float>&, const PixelMatrix<T>&) const");
  return eval(p[0], p[1], m);
}

template <class T>
T Interpolation<T>::eval(const Vector<float>& p, const VoxelMatrix<T>& v) const {
  requirePosition(p, 3,
                  "T Interpolation<T>::eval(const Vector<float>&, const VoxelMatrix<T>&) const");
  return eval(p[0], p[1], p[2], v);
}

template <class T>
void Interpolation<T>::requireSamplable(const PixelMatrix<T>& m, float x1, float x2,
                                        const char* where) {
  if (m.getSize1() < 1 || m.getSize2() < 1) throwError<SizeError>(where, "The raster is empty.");
  requireNumbers(x1, x2, 0.0f, where);
}

template <class T>
void Interpolation<T>::requireSamplable(const VoxelMatrix<T>& v, float x1, float x2, float x3,
                                        const char* where) {
  // A volume also counts as empty when heldPlanes() is below getSize3(), so no plane up to
  // getSize3() - 1 is indexed without being held.
  if (v.getSize1() < 1 || v.getSize2() < 1 || v.getSize3() < 1 ||
      static_cast<int>(v.heldPlanes()) < v.getSize3())
    throwError<SizeError>(where, "The raster is empty.");
  requireNumbers(x1, x2, x3, where);
}

template <class T>
float Interpolation<T>::clamped(float x, int size) {
  // NaN was refused earlier, so only finite values and infinities arrive here; with size 5, x =
  // 1e30 gives 5 and -inf gives -1. Both bounds floor to indices outside 0 .. size - 1, so they
  // stay outside the grid and fit in int.
  return std::fmin(std::fmax(x, -1.0f), static_cast<float>(size));
}

#define VELDRA_INSTANTIATE(T) template class Interpolation<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
