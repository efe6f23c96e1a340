// ThinPlateSplineWarp3D<T>: the thin-plate spline of space.
#pragma once

#include "statistics/radialbasisfunctionwarp.h"

// The kernel of two points is their Euclidean distance. Exists for float,
// double and long double.
template <class T>
class ThinPlateSplineWarp3D : public RadialBasisFunctionWarp<T> {
 public:
  ThinPlateSplineWarp3D();
  ~ThinPlateSplineWarp3D() override;

  T rbf(const Vector<T>& a, const Vector<T>& b) const override;

 protected:
  void kernelRow(const T* x, const T* points, int count, int d, T* out) const override;
};
