// VoxelMatrixProcessing<T>: the base of every in-place operation on a
// three-dimensional raster.
#pragma once

#include "foundation/progresssubject.h"
#include "image/voxelmatrix.h"

// The 3-D counterpart of PixelMatrixProcessing<T>, with the same contract:
// configured through setters, run by apply in place, ProgressSubject as a
// public virtual base so that one object deriving from a 2-D and a 3-D base
// has one subject and one cancel flag. A 3-D operation polls isCanceled()
// between planes or between rows of the volume, never inside a row.
//
// Exists for the nine volume element types.
template <class T>
class VoxelMatrixProcessing : public virtual ProgressSubject {
 public:
  VoxelMatrixProcessing();
  ~VoxelMatrixProcessing() override;

  // Performs the operation on `v` in place.
  virtual void apply(VoxelMatrix<T>& v) = 0;
};
