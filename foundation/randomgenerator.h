// Random variates: uniform integers and reals, Gaussian and Poisson
// deviates, and indices drawn by integer weights.
#pragma once

#include <memory>

#include "foundation/randomengine.h"
#include "numex/numexvector.h"

// Draws its raw numbers from an owned, exchangeable RandomEngine, a
// RecommendedRandomEngine seeded from the clock at construction (so
// generators made within the same second give the same draws). A generator
// owns its engine and is therefore neither copied nor assigned. One thread
// at a time.
class RandomGenerator {
 public:
  RandomGenerator();
  ~RandomGenerator();
  RandomGenerator(const RandomGenerator&) = delete;
  RandomGenerator& operator=(const RandomGenerator&) = delete;

  // Replaces the engine by `engine`, used as it is (not seeded), and takes
  // ownership of it. A waiting Gaussian deviate stays. A null engine raises
  // UsageError "Null random engine" and keeps the current one.
  void setRandomEngine(RandomEngine* engine);
  void setRandomEngine(std::unique_ptr<RandomEngine> engine);

  // Seeds the engine (from the clock when `seed` < 1); returns the seed used.
  long init(long seed);

  // The engine's draws: an integer in [0, 2^31 - 1], a real in [0, 1].
  long uniformL();
  double uniformLF();
  // An integer in [0, n - 1] for n > 0 (uniformLF() · n truncated; the draw
  // 1 gives n - 1); 0 for n = 0.
  long uniformL(long n);
  // An integer in [a, b].
  long uniformL(long a, long b);
  // A real in [0, x], and in [a, b].
  double uniformLF(double x);
  double uniformLF(double a, double b);

  // A standard normal deviate by the polar method of Box, Muller and
  // Marsaglia; each accepted pair gives two consecutive deviates.
  double gaussian();
  // gaussian() · sigma, and gaussian() · sigma + mu.
  double gaussian(double sigma);
  double gaussian(double mu, double sigma);

  // A Poisson deviate of `mean` (0 for mean <= 0). Cost O(mean) uniform
  // draws: the multiplication method in single precision up to mean 80,
  // above it a sum of deviates of mean 80 and one of the remainder.
  unsigned int poisson(float mean);

  // Index i with probability weights(i) / (sum of weights), summed in 64
  // bits; a uniform index when every weight is 0. An empty vector raises the
  // SizeError of Vector<unsigned int>::sum. O(size).
  int draw(const Vector<unsigned int>& weights);

 private:
  // The multiplication method: counts the uniform draws whose running
  // product stays above e^-mean. Exact while e^-mean does not underflow.
  unsigned int multiplicativePoisson(float mean);

  bool gaussianCached_ = false;
  double cachedDeviate_ = 0;
  std::unique_ptr<RandomEngine> engine_;
};
