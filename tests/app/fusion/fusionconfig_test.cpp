// The values that describe a normalisation.
#include <gtest/gtest.h>

#include "app/core/vdxstack.h"
#include "app/fusion/vdxfusionconfig.h"

// The defaults are an empty name, no stacks and no structures, with every step off. Global
// registration, 10 iterations and polynomial warping of degree 2 are preset for when a step is
// turned on.
TEST(VDXFusionConfig, StartsEmptyWithEveryStepOff) {
  const VDXFusionConfig<float> config;
  EXPECT_TRUE(config.getName().isEmpty());
  EXPECT_TRUE(config.getStacks().empty());
  EXPECT_TRUE(config.getStructures().empty());
  const VDXFusionStrategy& strategy = config.getStrategy();
  EXPECT_FALSE(strategy.isAlignment());
  EXPECT_FALSE(strategy.isRegistration());
  EXPECT_FALSE(strategy.isWarping());
  EXPECT_EQ(strategy.getRegistrationAlgorithm(),
            VDXFusionRegistrationAlgorithm::GlobalRegistration);
  // This pins the enumerator's numeric value at 2, so reordering the registration algorithms fails
  // here.
  EXPECT_EQ(static_cast<int>(VDXFusionRegistrationAlgorithm::PairwiseRegistration), 2);
  EXPECT_TRUE(strategy.getReferenceStack().isEmpty());
  EXPECT_EQ(strategy.getNumRegistrationIterations(), 10u);
  EXPECT_EQ(strategy.getWarpingModel(), VDXFusionWarpingModel::PolynomialWarping);
  EXPECT_EQ(strategy.getPolynomialDegree(), 2u);
}

TEST(VDXFusionConfig, ANewStructureIsUnsetAndNotComputed) {
  const VDXFusionSurfaceStructure<double> structure;
  EXPECT_TRUE(structure.getName().empty());
  EXPECT_FALSE(structure.isReference());
  // A size of -1 marks a resampling that has not been set.
  EXPECT_EQ(structure.getResamplingHeight(), -1);
  EXPECT_EQ(structure.getResamplingWidth(), -1);
  // Only the sign is checked: any negative error means it has not been computed.
  EXPECT_LT(structure.getResamplingError(), 0.0);
}

TEST(VDXFusionConfig, ACopyRefersToTheSameStacks) {
  VDXStack first;
  VDXStack second;
  VDXFusionConfig<float> config;
  config.setName("n");
  config.setStacks({&first, &second});
  VDXFusionSurfaceStructure<float> structure;
  structure.setName("s");
  config.setStructures({structure});
  VDXFusionStrategy strategy;
  strategy.setWarping(true);
  // Degree 4 differs from the default 2, so the copy check can tell a copied strategy from a fresh
  // one.
  strategy.setPolynomialDegree(4);
  config.setStrategy(strategy);

  const VDXFusionConfig<float> copy = config;
  ASSERT_EQ(copy.getStacks().size(), 2u);
  // The copy holds the very addresses of the original stacks, not stacks of its own.
  EXPECT_EQ(copy.getStacks()[0], &first);
  EXPECT_EQ(copy.getStacks()[1], &second);
  EXPECT_EQ(copy.getStructures().at(0).getName(), "s");
  EXPECT_TRUE(copy.getStrategy().isWarping());
  EXPECT_EQ(copy.getStrategy().getPolynomialDegree(), 4u);
}
