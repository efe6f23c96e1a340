// ThinPlateSplineWarp2D<T>: the planar kernel s ln s of the squared
// distance.
#include "statistics/thinplatesplinewarp2d.h"

#include <cmath>

#include "foundation/elementtypes.h"
#include "geometry/vertexarray.h"

// epsilon_ is read once from Vector<T>::epsilon() at construction and is the only threshold kernel
// compares against.
template <class T>
ThinPlateSplineWarp2D<T>::ThinPlateSplineWarp2D() : epsilon_(Vector<T>::epsilon()) {}

template <class T>
ThinPlateSplineWarp2D<T>::~ThinPlateSplineWarp2D() = default;

template <class T>
T ThinPlateSplineWarp2D<T>::rbf(const Vector<T>& a, const Vector<T>& b) const {
  // Both rbf and kernelRow hand kernel the squared distance, so s ln s needs no square root;
  // points 2 apart give s = 4 and 4 ln 4 ≈ 5.545.
  return kernel(a.sdistance(b));
}

template <class T>
void ThinPlateSplineWarp2D<T>::kernelRow(const T* x, const T* points, int count, int d,
                                         T* out) const {
  // points holds count rows of d coordinates each; the offset i * d is formed in std::size_t, not
  // int.
  for (int i = 0; i < count; ++i)
    out[i] = kernel(VertexArray<T>::sdistance(x, points + static_cast<std::size_t>(i) * d, d));
}

template <class T>
T ThinPlateSplineWarp2D<T>::kernel(T squaredDistance) const {
  // A NaN fails the comparison and gives 0, like any s at or below epsilon_, which also keeps log
  // away from 0.
  return squaredDistance > epsilon_ ? squaredDistance * std::log(squaredDistance) : T(0);
}

#define VELDRA_INSTANTIATE(T) template class ThinPlateSplineWarp2D<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
