// Grey-level erosion by a structuring volume.
#include "processing/voxelmatrixerosion.h"

#include "foundation/elementtypes.h"
#include "processing/greymorphology.h"

// The border value is fixed once, here, in neutralValue_. apply and localMinimum both pass that
// same member, so the pass and the single-voxel query fold from one start.
template <class T>
VoxelMatrixErosion<T>::VoxelMatrixErosion() : neutralValue_(detail::Erosion<T>::border()) {}

template <class T>
VoxelMatrixErosion<T>::~VoxelMatrixErosion() = default;

template <class T>
void VoxelMatrixErosion<T>::setStructElt(const VoxelMatrix<T>& element) {
  // The element is validated before it is stored, so a SizeError keeps the element set before.
  detail::requireStructuringElement(element, "void VoxelMatrixErosion<T>::setStructElt(...)");
  structElt_ = element;
}

template <class T>
void VoxelMatrixErosion<T>::apply(VoxelMatrix<T>& v) {
  // neutralValue_ pads the enlarged copy in workVolume_, and localMinimum reads that copy, so
  // localMinimum is meaningful only during this call.
  detail::greyMorphology<T, detail::Erosion<T>>(
      v, structElt_, workVolume_, neutralValue_, *this,
      "void VoxelMatrixErosion<T>::apply(VoxelMatrix<T>&)");
}

template <class T>
T VoxelMatrixErosion<T>::localMinimum(int i, int j, int k) const {
  return detail::localExtremum<T, detail::Erosion<T>>(workVolume_, structElt_, neutralValue_, i, j,
                                                      k);
}

#define INSTANTIATE(T) template class VoxelMatrixErosion<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
