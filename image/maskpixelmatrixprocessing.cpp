// The base of masked 2-D raster operations.
#include "image/maskpixelmatrixprocessing.h"

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"

template <class T>
MaskPixelMatrixProcessing<T>::MaskPixelMatrixProcessing() = default;

template <class T>
MaskPixelMatrixProcessing<T>::~MaskPixelMatrixProcessing() = default;

template <class T>
void MaskPixelMatrixProcessing<T>::setMask(const PixelMatrix<T>& mask) {
  // Only the address is kept; a mask of the wrong size is accepted here and refused only by
  // maskFor at the next apply.
  mask_ = &mask;
}

template <class T>
const PixelMatrix<T>* MaskPixelMatrixProcessing<T>::getMask() const {
  return mask_;
}

template <class T>
void MaskPixelMatrixProcessing<T>::unsetMask() {
  mask_ = nullptr;
}

template <class T>
const PixelMatrix<T>* MaskPixelMatrixProcessing<T>::maskFor(const PixelMatrix<T>& m,
                                                            const char* where) const {
  if (mask_ == nullptr) return nullptr;
  // Compares rows and columns only; with no mask the check is skipped.
  if (mask_->getSize1() != m.getSize1() || mask_->getSize2() != m.getSize2())
    throwError<SizeError>(where, "Incompatible mask size");
  return mask_;
}

// Instantiates the class for each element type the macro lists.
#define INSTANTIATE(T) template class MaskPixelMatrixProcessing<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
