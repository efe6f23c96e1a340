// The default random engine: the combined 64-bit generator "Ran" of
// Numerical Recipes (3rd edition, section 7.1).
#pragma once

#include <cstdint>

#include "foundation/randomengine.h"

// Combines a linear congruential generator, a 64-bit xorshift generator and
// a multiply-with-carry generator; period about 3.1e57. The same seed
// always gives the same sequence. O(1) per draw.
class RecommendedRandomEngine : public RandomEngine {
 public:
  // Not seeded yet: call init before drawing.
  RecommendedRandomEngine();

  // Seeds with `seed`, or with the calendar time in seconds when `seed` is
  // below 1; returns the seed used.
  long init(long seed) override;
  // The next 64-bit value, reduced modulo 2^31 - 1 when above it.
  long uniformL() override;
  // The next 64-bit value times 2^-64 (1 when it rounds up to 2^64).
  double uniformLF() override;
  // The next 64-bit value.
  std::uint64_t uniformLL();

 private:
  std::uint64_t u_ = 0;  // congruential state
  std::uint64_t v_ = 0;  // xorshift state
  std::uint64_t w_ = 0;  // multiply-with-carry state
};
