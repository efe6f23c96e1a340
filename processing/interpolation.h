// Interpolation<T>: the value of a 2-D or 3-D raster at a real position.
#pragma once

#include "image/pixelmatrix.h"
#include "image/voxelmatrix.h"

// Positions are float coordinates (x1, x2[, x3]) along the rows, columns
// and planes; integer coordinates are element centres. The kinds derive
// from this class and override the two coordinate forms; the vector forms
// read the first two or three elements of p.
//
// Errors, from every form: SizeError "The raster is empty." for a raster
// without elements, "Position vector too short" for p with fewer elements
// than the raster has axes; ValueError "Position is not a number" for a NaN
// coordinate. Infinite and huge coordinates are clamped to the raster.
//
// The objects hold no state; every eval is const and allocates nothing.
// Exists for float, double and long double.
template <class T>
class Interpolation {
 public:
  virtual ~Interpolation();

  virtual T eval(float x1, float x2, const PixelMatrix<T>& m) const = 0;
  virtual T eval(float x1, float x2, float x3, const VoxelMatrix<T>& v) const = 0;
  // eval(p[0], p[1], m) and eval(p[0], p[1], p[2], v).
  virtual T eval(const Vector<float>& p, const PixelMatrix<T>& m) const;
  virtual T eval(const Vector<float>& p, const VoxelMatrix<T>& v) const;

 protected:
  // The refusals shared by the kinds: an empty raster, a NaN coordinate.
  static void requireSamplable(const PixelMatrix<T>& m, float x1, float x2, const char* where);
  static void requireSamplable(const VoxelMatrix<T>& v, float x1, float x2, float x3,
                               const char* where);
  // x clamped into [-1, size] (so that rounding and flooring stay within
  // int and give the same index for every position inside).
  static float clamped(float x, int size);
};
