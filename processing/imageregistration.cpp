// ImageRegistration<T>: construction and instantiation.
#include "processing/imageregistration.h"

#include "foundation/elementtypes.h"

template <class T>
ImageRegistration<T>::ImageRegistration() = default;

template <class T>
ImageRegistration<T>::~ImageRegistration() = default;

// Explicit instantiation for each type that VELDRA_FLOATING_TYPES passes to VELDRA_INSTANTIATE, so
// the defaulted members above exist for it.
#define VELDRA_INSTANTIATE(T) template class ImageRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
