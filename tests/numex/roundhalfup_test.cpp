/*
 * Checks roundHalfUp: ties go toward plus infinity, values beyond int saturate to its limits, and
 * NaN gives 0.
 */
#include "numex/roundhalfup.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

TEST(RoundHalfUp, HalvesGoTowardPlusInfinityAndExtremesSaturate) {
  const struct {
    double x;
    int expected;
  } cases[] = {
      {1.5, 2},
      {2.5, 3},
      {-2.5, -2},
      {-0.5, 0},
      {-0.51, -1},
      {0.49999999999999994, 1},  // x + 0.5 rounds up to 1 in double
      {7.0, 7},
      {2147483646.5, INT_MAX},
      {-2147483648.5, INT_MIN},
      {1e300, INT_MAX},
      {-1e300, INT_MIN},
      {std::numeric_limits<double>::infinity(), INT_MAX},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  // Streaming x into the failure message names the failing case.
  for (const auto& c : cases) EXPECT_EQ(roundHalfUp(c.x), c.expected) << c.x;
}

}  // namespace
