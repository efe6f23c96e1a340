// LinearInterpolation<T>: bilinear and trilinear values of a raster.
#pragma once

#include "processing/interpolation.h"

// Strictly inside the grid of element centres (floor(x) >= 0 and
// floor(x) < size - 1 on every axis) the value is interpolated linearly
// along each axis, first along the rows, then the columns, then the planes,
// in T (each partial result rounded to T). Everywhere else, the last row,
// column or plane included, it is the nearest value on every axis
// (NearestInterpolation<T>): on a 4 x 4 raster (3, 1.4) gives m[3][1]. A
// raster with one element along an axis has no interior. At integer
// interior positions the value is the element itself. Errors and threading
// as Interpolation<T>. Exists for float, double and long double.
template <class T>
class LinearInterpolation : public Interpolation<T> {
 public:
  LinearInterpolation();
  ~LinearInterpolation() override;

  using Interpolation<T>::eval;
  T eval(float x1, float x2, const PixelMatrix<T>& m) const override;
  T eval(float x1, float x2, float x3, const VoxelMatrix<T>& v) const override;
};
