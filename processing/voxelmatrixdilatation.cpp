// Grey-level dilatation by a structuring volume.
#include "processing/voxelmatrixdilatation.h"

#include "foundation/elementtypes.h"
#include "processing/greymorphology.h"

template <class T>
VoxelMatrixDilatation<T>::VoxelMatrixDilatation() {}

template <class T>
VoxelMatrixDilatation<T>::~VoxelMatrixDilatation() = default;

template <class T>
void VoxelMatrixDilatation<T>::setStructElt(const VoxelMatrix<T>& element) {
  // The check runs before the assignment, so an element it rejects with a SizeError leaves the
  // former element in place.
  detail::requireStructuringElement(element, "void VoxelMatrixDilatation<T>::setStructElt(...)");
  structElt_ = element;
}

template <class T>
void VoxelMatrixDilatation<T>::apply(VoxelMatrix<T>& v) {
  // apply and localMaximum both fold from Dilatation<T>::border(). The greyMorphology call fills
  // workVolume_ with the enlarged copy that localMaximum reads, and it reports progress through
  // *this.
  detail::greyMorphology<T, detail::Dilatation<T>>(
      v, structElt_, workVolume_, detail::Dilatation<T>::border(), *this,
      "void VoxelMatrixDilatation<T>::apply(VoxelMatrix<T>&)");
}

template <class T>
T VoxelMatrixDilatation<T>::localMaximum(int i, int j, int k) const {
  // This reads workVolume_, so it gives the documented result only while apply holds the enlarged
  // copy there.
  return detail::localExtremum<T, detail::Dilatation<T>>(workVolume_, structElt_,
                                                         detail::Dilatation<T>::border(), i, j, k);
}

#define INSTANTIATE(T) template class VoxelMatrixDilatation<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
