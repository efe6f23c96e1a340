// NearestInterpolation<T>: the value of the raster element nearest to a
// position.
#pragma once

#include "processing/interpolation.h"

// Each coordinate is rounded half up (floor(x + 0.5): 2.5 gives 3, -0.5
// gives 0) and the index clamped into the raster, so a position outside
// takes the value of the nearest edge or corner element. Errors and
// threading as Interpolation<T>. Exists for float, double and long double.
template <class T>
class NearestInterpolation : public Interpolation<T> {
 public:
  NearestInterpolation();
  ~NearestInterpolation() override;

  using Interpolation<T>::eval;
  T eval(float x1, float x2, const PixelMatrix<T>& m) const override;
  T eval(float x1, float x2, float x3, const VoxelMatrix<T>& v) const override;

 private:
  // The rounded index of x, clamped to 0 .. size - 1.
  static int index(float x, int size);
};
