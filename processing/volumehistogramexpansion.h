// VolumeHistogramExpansion<T>: a linear stretch of a volume's grey levels
// onto a chosen range.
#pragma once

#include "image/voxelmatrixprocessing.h"

// Maps the volume's smallest value rmin to min and its largest rmax to
// max, in place: x becomes (x - rmin) (max - min) / (rmax - rmin) + min,
// evaluated left to right. The floating types compute in T. The integer
// types compute exactly, in 64 bits (128 for int and unsigned int), with
// the quotient truncated toward zero, and store the result in T: the
// smallest value maps to min and the largest to max exactly, an inverted
// range (min above max) inverts the levels for every type, and no
// intermediate wraps. A volume whose range is one value (rmax = rmin)
// becomes min everywhere, with no division. NaN voxels are passed over by
// the range and otherwise stay NaN.
//
// An empty volume raises the SizeError of VoxelMatrix<T>::range() ("This
// matrix is empty.") before anything changes. No progress, no polling.
//
// Exists for the nine volume element types.
template <class T>
class VolumeHistogramExpansion : public VoxelMatrixProcessing<T> {
 public:
  // The range 0 .. 255.
  VolumeHistogramExpansion();
  ~VolumeHistogramExpansion() override;

  // The target range, minimum first; not compared.
  void setMinMax(T min, T max);
  T getMin() const { return min_; }
  T getMax() const { return max_; }

  void apply(VoxelMatrix<T>& v) override;

 private:
  T max_;
  T min_;
};
