// ShapeWarp<T>: construction and the instances.
#include "statistics/shapewarp.h"

#include "foundation/elementtypes.h"

// The trace level starts at 0, and only setTrace changes it.
template <class T>
ShapeWarp<T>::ShapeWarp() : trace_(0) {}

template <class T>
ShapeWarp<T>::~ShapeWarp() = default;

// One explicit instantiation per type from VELDRA_FLOATING_TYPES.
#define VELDRA_INSTANTIATE(T) template class ShapeWarp<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
