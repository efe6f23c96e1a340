// The separable convolution configured kernel by kernel.
#include "processing/separablefilter.h"

#include "foundation/elementtypes.h"

template <class T>
SeparableFilter<T>::SeparableFilter() = default;

template <class T>
SeparableFilter<T>::~SeparableFilter() = default;

#define INSTANTIATE(T) template class SeparableFilter<T>;
VELDRA_FLOATING_TYPES(INSTANTIATE)
#undef INSTANTIATE
