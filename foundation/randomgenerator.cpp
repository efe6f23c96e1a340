// Random variates on an exchangeable engine.
#include "foundation/randomgenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/recommendedrandomengine.h"
#include "foundation/usageerror.h"

namespace {

// The largest mean that the single-precision multiplication method serves;
// e^-mean underflows in float soon above 100.
const float largestMultiplicativeMean = 80.0f;

}  // namespace

RandomGenerator::RandomGenerator() : engine_(std::make_unique<RecommendedRandomEngine>()) {
  engine_->init(-1);
}

RandomGenerator::~RandomGenerator() = default;

void RandomGenerator::setRandomEngine(RandomEngine* engine) {
  setRandomEngine(std::unique_ptr<RandomEngine>(engine));
}

void RandomGenerator::setRandomEngine(std::unique_ptr<RandomEngine> engine) {
  if (!engine)
    throwError<UsageError>("void RandomGenerator::setRandomEngine(RandomEngine*)",
                           "Null random engine");
  engine_ = std::move(engine);
}

long RandomGenerator::init(long seed) { return engine_->init(seed); }

long RandomGenerator::uniformL() { return engine_->uniformL(); }

double RandomGenerator::uniformLF() { return engine_->uniformLF(); }

long RandomGenerator::uniformL(long n) {
  const double scaled = uniformLF() * static_cast<double>(n);
  if (n <= 0) return static_cast<long>(scaled);
  // uniformLF() may return exactly 1, which would give n, one past the last
  // index; 2^63 itself does not fit a long.
  if (scaled >= 0x1p63) return n - 1;
  return std::min(static_cast<long>(scaled), n - 1);
}

long RandomGenerator::uniformL(long a, long b) { return uniformL(b - a + 1) + a; }

double RandomGenerator::uniformLF(double x) { return uniformLF() * x; }

double RandomGenerator::uniformLF(double a, double b) { return uniformLF(b - a) + a; }

double RandomGenerator::gaussian() {
  if (gaussianCached_) {
    gaussianCached_ = false;
    return cachedDeviate_;
  }
  double g1, g2, r;
  do {
    g1 = uniformLF(-1.0, 1.0);
    g2 = uniformLF(-1.0, 1.0);
    r = g1 * g1 + g2 * g2;
  } while (r >= 1.0 || r == 0.0);
  const double f = std::sqrt(-2.0 * std::log(r) / r);
  cachedDeviate_ = g1 * f;
  gaussianCached_ = true;
  return g2 * f;
}

double RandomGenerator::gaussian(double sigma) { return gaussian() * sigma; }

double RandomGenerator::gaussian(double mu, double sigma) { return gaussian() * sigma + mu; }

unsigned int RandomGenerator::multiplicativePoisson(float mean) {
  const float limit = std::exp(-mean);
  float p = static_cast<float>(uniformLF());
  unsigned int k = 0;
  while (p > limit) {
    ++k;
    p = static_cast<float>(uniformLF() * p);
  }
  return k;
}

unsigned int RandomGenerator::poisson(float mean) {
  if (!(mean > largestMultiplicativeMean)) return multiplicativePoisson(mean);
  // A sum of independent Poisson deviates is a Poisson deviate of the summed
  // means, so the law stays exact.
  const float parts = std::floor(mean / largestMultiplicativeMean);
  unsigned int k = 0;
  for (std::uint64_t part = static_cast<std::uint64_t>(parts); part > 0; --part)
    k += multiplicativePoisson(largestMultiplicativeMean);
  return k + multiplicativePoisson(mean - parts * largestMultiplicativeMean);
}

int RandomGenerator::draw(const Vector<unsigned int>& weights) {
  const int n = weights.getSize();
  // An empty vector raises the error of its sum, as every caller expects.
  if (n == 0) weights.sum();
  // 64 bits: the weights' own sum wraps at 2^32.
  std::uint64_t total = 0;
  for (int i = 0; i < n; ++i) total += weights[i];
  if (total == 0) return static_cast<int>(uniformL(n));
  long r = uniformL(1, static_cast<long>(total));
  for (int i = 0; i < n; ++i) {
    r -= static_cast<long>(weights[i]);
    if (r <= 0) return i;
  }
  return n - 1;
}
