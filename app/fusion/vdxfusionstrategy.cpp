// The default strategy of a normalisation.
#include "app/fusion/vdxfusionstrategy.h"

// Every step starts off, so VDXFusionInputCheck::fault accepts a default strategy at once and a
// run only resamples and averages.
VDXFusionStrategy::VDXFusionStrategy()
    : alignment_(false),
      registration_(false),
      registrationAlgorithm_(VDXFusionRegistrationAlgorithm::GlobalRegistration),
      registrationIterations_(10),
      warping_(false),
      warpingModel_(VDXFusionWarpingModel::PolynomialWarping),
      polynomialDegree_(2) {}
