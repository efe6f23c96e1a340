// The base of in-place 2-D raster operations.
#include "image/pixelmatrixprocessing.h"

#include "foundation/elementtypes.h"

template <class T>
PixelMatrixProcessing<T>::PixelMatrixProcessing() = default;

template <class T>
PixelMatrixProcessing<T>::~PixelMatrixProcessing() = default;

// Explicit instantiation for each VELDRA_VECTOR_TYPES type makes the out-of-line constructor and
// destructor link.
#define INSTANTIATE(T) template class PixelMatrixProcessing<T>;
VELDRA_VECTOR_TYPES(INSTANTIATE)
#undef INSTANTIATE
