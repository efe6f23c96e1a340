// The default density map description.
#include "app/fusion/vdxdensitymappingconfig.h"

// The grid is default-constructed and both shape lists start empty.
VDXDensityMappingConfig::VDXDensityMappingConfig()
    : name_(QStringLiteral("Density map")),
      method_(DensityMappingMethod::Histogram),
      neighbourRank_(10),
      bandwidth_(10),
      kernelType_(VDXDensityMappingKernel::Gaussian) {}
