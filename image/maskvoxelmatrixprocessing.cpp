// The base of masked 3-D raster operations.
#include "image/maskvoxelmatrixprocessing.h"

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"

template <class T>
MaskVoxelMatrixProcessing<T>::MaskVoxelMatrixProcessing() = default;

template <class T>
MaskVoxelMatrixProcessing<T>::~MaskVoxelMatrixProcessing() = default;

template <class T>
void MaskVoxelMatrixProcessing<T>::setMask(const VoxelMatrix<T>& mask) {
  // Only the address is kept, so a mask of the wrong sizes is accepted here and refused by maskFor
  // at the next apply.
  mask_ = &mask;
}

template <class T>
const VoxelMatrix<T>* MaskVoxelMatrixProcessing<T>::getMask() const {
  return mask_;
}

template <class T>
void MaskVoxelMatrixProcessing<T>::unsetMask() {
  mask_ = nullptr;
}

template <class T>
const VoxelMatrix<T>* MaskVoxelMatrixProcessing<T>::maskFor(const VoxelMatrix<T>& v,
                                                            const char* where) const {
  if (mask_ == nullptr) return nullptr;
  // Besides equal sizes, the number of planes held must match too; either difference throws.
  if (!mask_->sameSizeAs(v) || mask_->heldPlanes() != v.heldPlanes())
    throwError<SizeError>(where, "Incompatible mask size");
  return mask_;
}

#define INSTANTIATE(T) template class MaskVoxelMatrixProcessing<T>;
// One instantiation per type the macro lists.
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
