// The default random engine, "Ran" of Numerical Recipes.
#include "foundation/recommendedrandomengine.h"

#include <ctime>

RecommendedRandomEngine::RecommendedRandomEngine() = default;

long RecommendedRandomEngine::init(long seed) {
  // Seeds below 1 take the time in seconds, so two inits within one second repeat a sequence.
  if (seed < 1) seed = static_cast<long>(std::time(nullptr));
  const std::uint64_t j = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
  v_ = 4101842887655102017ULL;
  w_ = 1;
  u_ = j ^ v_;
  // Each state is seeded from the one before, with a full step of the generator in between, so all
  // three depend on the seed.
  uniformLL();
  v_ = u_;
  uniformLL();
  w_ = v_;
  uniformLL();
  return seed;
}

std::uint64_t RecommendedRandomEngine::uniformLL() {
  u_ = u_ * 2862933555777941757ULL + 7046029254386353087ULL;
  v_ ^= v_ >> 17;
  v_ ^= v_ << 31;
  v_ ^= v_ >> 8;
  w_ = 4294957665ULL * (w_ & 0xffffffffULL) + (w_ >> 32);
  std::uint64_t x = u_ ^ (u_ << 21);
  x ^= x >> 35;
  x ^= x << 4;
  return (x + v_) ^ w_;
}

long RecommendedRandomEngine::uniformL() {
  const std::uint64_t x = uniformLL();
  const std::uint64_t limit = 2147483647;
  // Values up to 2^31 - 1 pass unchanged; larger ones are reduced modulo 2^31 - 1, so 2^31 becomes
  // 1.
  return static_cast<long>(x <= limit ? x : x % limit);
}

double RecommendedRandomEngine::uniformLF() { return static_cast<double>(uniformLL()) * 0x1p-64; }
