// The base of in-place 3-D raster operations.
#include "image/voxelmatrixprocessing.h"

#include "foundation/elementtypes.h"

// Defaulted out of line, so these members are emitted here by the explicit instantiations below.
template <class T>
VoxelMatrixProcessing<T>::VoxelMatrixProcessing() = default;

template <class T>
VoxelMatrixProcessing<T>::~VoxelMatrixProcessing() = default;

// Instantiates the class once for each element type that VELDRA_VOXEL_TYPES lists.
#define INSTANTIATE(T) template class VoxelMatrixProcessing<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
