/*
 * Checks the shared input/output settings of Numex: their starting values, and that setters store
 * values without checking them.
 */
#include "numex/numex.h"

#include <gtest/gtest.h>

namespace {

TEST(Numex, StartsWithWidth7Precision2NoThresholdNoTranspose) {
  EXPECT_EQ(Numex::getIOWidth(), 7);
  EXPECT_EQ(Numex::getIOPrecision(), 2);
  EXPECT_EQ(Numex::getIOEpsilon(), 0.0f);
  EXPECT_FALSE(Numex::getIOTranspose());
}

// The settings are shared by all tests, so the defaults are restored at the end.
TEST(Numex, SettersStoreAnyValueUnchecked) {
  Numex::setIOWidth(-3);
  Numex::setIOPrecision(40);
  Numex::setIOEpsilon(0.25f);
  Numex::setIOTranspose(true);
  EXPECT_EQ(Numex::getIOWidth(), -3);
  EXPECT_EQ(Numex::getIOPrecision(), 40);
  EXPECT_EQ(Numex::getIOEpsilon(), 0.25f);
  EXPECT_TRUE(Numex::getIOTranspose());
  Numex::setIOWidth(7);
  Numex::setIOPrecision(2);
  Numex::setIOEpsilon(0.0f);
  Numex::setIOTranspose(false);
}

}  // namespace
