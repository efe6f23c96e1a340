// ShapeSetCorrespondence<T>: construction and the instances.
#include "statistics/shapesetcorrespondence.h"

#include "foundation/elementtypes.h"

// Both indexes start at 0, so a record never set reads as set 0 paired with itself.
template <class T>
ShapeSetCorrespondence<T>::ShapeSetCorrespondence() : first_(0), second_(0) {}

// One explicit instantiation per type passed by VELDRA_FLOATING_TYPES.
#define VELDRA_INSTANTIATE(T) template class ShapeSetCorrespondence<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
