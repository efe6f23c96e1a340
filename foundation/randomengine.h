// The source of raw random bits behind RandomGenerator.
#pragma once

// An exchangeable engine of uniform random numbers.
class RandomEngine {
 public:
  virtual ~RandomEngine();

  // Seeds the engine and returns the seed in effect.
  virtual long init(long seed) = 0;
  // A uniform integer in [0, 2^31 - 1].
  virtual long uniformL() = 0;
  // A uniform real in [0, 1]; 1 itself is possible.
  virtual double uniformLF() = 0;
};
