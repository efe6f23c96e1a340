// ThinPlateSplineWarp2D<T>: the thin-plate spline of the plane.
#pragma once

#include "statistics/radialbasisfunctionwarp.h"

// The kernel of two points at squared distance s is s ln s (r^2 ln r^2,
// twice the classic r^2 ln r), and 0 for s at most epsilon =
// Vector<T>::epsilon() or NaN. Exists for float, double and long double.
template <class T>
class ThinPlateSplineWarp2D : public RadialBasisFunctionWarp<T> {
 public:
  ThinPlateSplineWarp2D();
  ~ThinPlateSplineWarp2D() override;

  T rbf(const Vector<T>& a, const Vector<T>& b) const override;

 protected:
  void kernelRow(const T* x, const T* points, int count, int d, T* out) const override;

 private:
  T kernel(T squaredDistance) const;

  const T epsilon_;
};
