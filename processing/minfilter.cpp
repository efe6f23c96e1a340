// The sliding minimum filter.
#include "processing/minfilter.h"

#include "foundation/elementtypes.h"

// Default construction and destruction; the filter's behaviour comes from the header.
template <class T>
MinFilter<T>::MinFilter() = default;

template <class T>
MinFilter<T>::~MinFilter() = default;

// One explicit instantiation for each element type listed by VELDRA_VOXEL_TYPES.
#define INSTANTIATE(T) template class MinFilter<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
