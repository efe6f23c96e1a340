// The default surface structure.
#include "app/fusion/vdxfusionsurfacestructure.h"

#include "foundation/elementtypes.h"

template <class T>
VDXFusionSurfaceStructure<T>::VDXFusionSurfaceStructure()
    : reference_(false), resamplingHeight_(-1), resamplingWidth_(-1), resamplingError_(T(-1)) {}

// Instantiates the class for each type that VELDRA_FLOATING_TYPES passes to the macro, so this
// constructor links for those types.
#define VELDRA_INSTANTIATE(T) template class VDXFusionSurfaceStructure<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
