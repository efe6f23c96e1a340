// ShapeRegistration<T>: construction and the instances.
#include "statistics/shaperegistration.h"

#include "foundation/elementtypes.h"

// The default constructor adds nothing to what ShapeTransform<T> sets up.
template <class T>
ShapeRegistration<T>::ShapeRegistration() = default;

template <class T>
ShapeRegistration<T>::~ShapeRegistration() = default;

// Explicitly instantiates the class once per type that VELDRA_FLOATING_TYPES passes, so members
// defined here link from other files.
#define VELDRA_INSTANTIATE(T) template class ShapeRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
