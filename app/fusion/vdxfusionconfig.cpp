// The empty normalisation description.
#include "app/fusion/vdxfusionconfig.h"

#include "foundation/elementtypes.h"

template <class T>
VDXFusionConfig<T>::VDXFusionConfig() = default;

#define VELDRA_INSTANTIATE(T) template class VDXFusionConfig<T>;
// Expands to one explicit instantiation per floating type, so the defaulted constructor links for
// each of them.
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
