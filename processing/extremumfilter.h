// ExtremumFilter<T, kind>: the sliding minimum or maximum over a square or
// cube, optionally masked; the common body of MinFilter<T> and MaxFilter<T>.
#pragma once

#include "image/maskpixelmatrixprocessing.h"
#include "image/maskvoxelmatrixprocessing.h"
#include "image/neighbourhoodfilter.h"

enum class ExtremumKind { Minimum, Maximum };

// Replaces every element, in place, by the smallest (Minimum) or largest
// (Maximum) element of the (2h + 1)-wide square or cube around it, clipped
// to the raster; h comes from NeighbourhoodFilter (1 by default, ball mode
// refused). Separable: a sliding extremum along every row, then every
// column of the row results, then (3-D) along the planes. Every result is
// one of the input values: of values that compare equal (+0 and -0) the
// first in the line is kept, pass after pass. A line holding a NaN takes the
// running extremum of the line rule (a NaN entering a window at its head
// sticks until it leaves), other lines a faster form with the same bits.
// h < 1 leaves the raster untouched and notifies nothing.
//
// Masks (setMask, one per dimension, borrowed): an element whose mask
// value compares equal to 0 keeps its value and takes part in no window;
// any other element takes the extremum, along the current axis, of the
// previous pass's values at the positions whose mask is not 0 (so only
// nested in-mask paths count, not the whole masked square). A mask of other
// sizes raises SizeError "Mask and raster differ in size" before anything
// changes. The masked lines are scanned directly, O(h) per element.
//
// Progress: none in 2-D. In 3-D started, then 2 (k + 1) after plane k and
// 2 P + i + 1 after row index i, of total R + 2 P, then finished (masked or
// not). The cancel flag is not polled. Cost, unmasked: at most 3
// comparisons per element and axis whatever h is.
//
// Exists for the nine volume element types.
template <class T, ExtremumKind kind>
class ExtremumFilter : public MaskPixelMatrixProcessing<T>,
                       public MaskVoxelMatrixProcessing<T>,
                       public NeighbourhoodFilter {
 public:
  using MaskPixelMatrixProcessing<T>::setMask;
  using MaskVoxelMatrixProcessing<T>::setMask;

  ~ExtremumFilter() override;

  // Unmasked unless a mask of that dimension is set.
  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;
  // The masked filters with an explicit mask; any half size (below 1:
  // nothing changes, and in 3-D the notices are still sent).
  void apply(PixelMatrix<T>& m, const PixelMatrix<T>& mask);
  void apply(VoxelMatrix<T>& v, const VoxelMatrix<T>& mask);
  // One line into `out`, which has in's size (SizeError "Line sizes
  // differ" otherwise, nothing written): the sliding extremum of in (a
  // copy for h < 1), or the masked extremum with a mask of in's size.
  void apply(const Vector<T>& in, Vector<T>& out);
  void apply(const Vector<T>& in, Vector<T>& out, const Vector<T>& mask);

 protected:
  // Half size 1, no masks.
  ExtremumFilter();

 private:
  void plainPlane(PixelMatrix<T>& m, int h);
  void maskedPlane(PixelMatrix<T>& m, const PixelMatrix<T>& mask, int h);
  // The 3-D run with its notices: plane(k) for every plane, then depth(i)
  // for every row index.
  template <class Plane, class Depth>
  void volumePasses(VoxelMatrix<T>& v, Plane plane, Depth depth);
};
