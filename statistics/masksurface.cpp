// MaskSurface<T>: construction and the instances.
#include "statistics/masksurface.h"

#include "foundation/elementtypes.h"

// The mesh pointer starts null, which getTriMesh reports as none given, and the mask keeps the
// inside.
template <class T>
MaskSurface<T>::MaskSurface() : inside_(true), mesh_(nullptr) {}

template <class T>
MaskSurface<T>::~MaskSurface() = default;

#define VELDRA_INSTANTIATE(T) template class MaskSurface<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
