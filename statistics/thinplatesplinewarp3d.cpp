// ThinPlateSplineWarp3D<T>: the spatial kernel, the Euclidean distance.
#include "statistics/thinplatesplinewarp3d.h"

#include <cmath>

#include "foundation/elementtypes.h"
#include "geometry/vertexarray.h"

template <class T>
ThinPlateSplineWarp3D<T>::ThinPlateSplineWarp3D() = default;

template <class T>
ThinPlateSplineWarp3D<T>::~ThinPlateSplineWarp3D() = default;

template <class T>
T ThinPlateSplineWarp3D<T>::rbf(const Vector<T>& a, const Vector<T>& b) const {
  // The plain distance r, not its square: points (0, 0, 0) and (3, 4, 0) give 5.
  return a.distance(b);
}

template <class T>
void ThinPlateSplineWarp3D<T>::kernelRow(const T* x, const T* points, int count, int d,
                                         T* out) const {
  // The same value as rbf, taken from the raw array: the square root of the squared distance to
  // each of the count rows of d coordinates, with the row offset in std::size_t.
  for (int i = 0; i < count; ++i)
    out[i] = std::sqrt(VertexArray<T>::sdistance(x, points + static_cast<std::size_t>(i) * d, d));
}

#define VELDRA_INSTANTIATE(T) template class ThinPlateSplineWarp3D<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
