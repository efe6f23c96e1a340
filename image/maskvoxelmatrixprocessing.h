// MaskVoxelMatrixProcessing<T>: the base of 3-D raster operations that can
// be restricted by a mask.
#pragma once

#include "image/voxelmatrixprocessing.h"

// A VoxelMatrixProcessing<T> (virtual base) with an optional borrowed mask
// volume, under the contract of MaskPixelMatrixProcessing<T>: the address
// is kept, the caller keeps the mask alive, unmoved and of the volume's
// sizes while it is set, and the operation reads it only while hasMask().
//
// Exists for the nine volume element types.
template <class T>
class MaskVoxelMatrixProcessing : public virtual VoxelMatrixProcessing<T> {
 public:
  // No mask.
  MaskVoxelMatrixProcessing();
  ~MaskVoxelMatrixProcessing() override;

  // The mask becomes `mask` itself (its address); a former mask is forgotten.
  virtual void setMask(const VoxelMatrix<T>& mask);
  // The mask, null when there is none.
  virtual const VoxelMatrix<T>* getMask() const;
  // Forgets the mask, as the 2-D form does.
  virtual void unsetMask();
  bool hasMask() const { return mask_ != nullptr; }

 protected:
  // The mask for a run on `v`: null without a mask, else the mask, which
  // must have v's three sizes and hold as many planes: SizeError
  // "Incompatible mask size" from `where` otherwise, before the operation
  // changes anything.
  const VoxelMatrix<T>* maskFor(const VoxelMatrix<T>& v, const char* where) const;

 private:
  const VoxelMatrix<T>* mask_ = nullptr;
};
