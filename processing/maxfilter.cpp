// The sliding maximum filter.
#include "processing/maxfilter.h"

#include "foundation/elementtypes.h"

// Defaulted here rather than in the header, so the explicit instantiations below emit these
// members.
template <class T>
MaxFilter<T>::MaxFilter() = default;

template <class T>
MaxFilter<T>::~MaxFilter() = default;

// Explicit instantiation is needed because these template member definitions are visible only in
// this file.
#define INSTANTIATE(T) template class MaxFilter<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
