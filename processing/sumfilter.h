// SumFilter<T>: the plain neighbourhood sum of a 2-D or 3-D raster over a
// square, cube, disc or ball (the box filter; callers divide).
#pragma once

#include "image/neighbourhoodfilter.h"
#include "image/pixelmatrixprocessing.h"
#include "image/voxelmatrixprocessing.h"

// Replaces every element, in place, by the sum of the elements of its
// window; the half size h comes from NeighbourhoodFilter (1 by default).
//
// Square (2-D) and cube (3-D), the default: running sums along one axis at a
// time (rows, then columns, then planes), O(1) per element and axis whatever
// h is. In each pass a line follows its own rule: when it has more than 2h
// elements, element i gets x[i - h] + ... + x[i + h] for h <= i < n - h,
// carried as one running sum from the line's start (add the entering value,
// store, subtract the leaving one); each of the first and last h elements,
// and every element of a line of at most 2h elements, gets its own value
// times 2h + 1 instead. So a constant raster c becomes c (2h + 1)^2 (or ^3)
// everywhere, borders included, while near a border the result is not a
// window sum. h < 1 leaves the raster untouched and notifies nothing.
// Progress: started, then after each row the step (r + 1) C and after each
// column R C + (c + 1) R, of 2 R C (an unsigned product, so it wraps beyond
// 2^32), then finished; in 3-D after each plane 2 (k + 1) and after each
// row index 2 P + i + 1, of R + 2 P. The flag is not polled.
//
// Disc and ball (ball mode on): every element becomes 0 plus its
// neighbours at the offsets of NeighbourhoodFilter::initCircularNeighborhood
// (initSphericalNeighborhood) that lie in the raster, added in the offsets'
// order, into a second raster that is swapped in (a volume keeps its voxel
// calibration). h < 1 leaves the raster untouched. No notices.
// O(points of the disc or ball) per element.
//
// Arithmetic is that of T with the running sum carried in T: the integer
// types wrap around (a short 4000 summed over a 3 x 3 square gives -29536),
// the floating types round after every addition.
//
// Exists for the nine volume element types.
template <class T>
class SumFilter : public NeighbourhoodFilter,
                  public PixelMatrixProcessing<T>,
                  public VoxelMatrixProcessing<T> {
 public:
  // Half size 1, ball mode accepted and off.
  SumFilter();
  ~SumFilter() override;

  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;

 private:
  void applySquareCase(PixelMatrix<T>& m);
  void applyCircularCase(PixelMatrix<T>& m);
  void applyCubicCase(VoxelMatrix<T>& v);
  void applySphericalCase(VoxelMatrix<T>& v);
};
