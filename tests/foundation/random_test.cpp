#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/randomgenerator.h"
#include "foundation/recommendedrandomengine.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "numex/numexvector.h"
#include "support/expecterror.h"

namespace {

// An engine whose real draws follow a script, cycling; it counts its draws
// and its destruction.
class ScriptedEngine : public RandomEngine {
 public:
  explicit ScriptedEngine(std::vector<double> reals, int* destroyed = nullptr)
      : reals_(std::move(reals)), destroyed_(destroyed) {}
  ~ScriptedEngine() override {
    if (destroyed_) ++*destroyed_;
  }
  long init(long seed) override { return seed; }
  long uniformL() override { return 0; }
  double uniformLF() override { return reals_[draws_++ % reals_.size()]; }

  std::size_t draws() const { return draws_; }

 private:
  std::vector<double> reals_;
  int* destroyed_;
  std::size_t draws_ = 0;
};

// A generator on a scripted engine; `engine` stays readable.
struct ScriptedGenerator {
  explicit ScriptedGenerator(std::vector<double> reals)
      : engine(new ScriptedEngine(std::move(reals))) {
    generator.setRandomEngine(engine);
  }
  RandomGenerator generator;
  ScriptedEngine* engine;
};

// The first values of "Ran" seeded with 42, computed independently with
// Python's arbitrary-precision integers masked to 64 bits after every
// operation, from the published algorithm; the reals are float(x) * 2**-64
// and the integers x % (2**31 - 1), printed with repr.
const std::uint64_t ran42[] = {2235175048639730301ULL, 6425562075534813739ULL,
                               3657314841840734556ULL, 9434979886461576346ULL,
                               1943253282200294373ULL};
const long ran42Integers[] = {2131145271, 349292416, 288430670, 1499395339, 806926598};
const double ran42Reals[] = {0.12116908218102942, 0.3483304180867656, 0.19826343484936018,
                             0.511471284512934, 0.10534397151255731};

TEST(RecommendedRandomEngine, SeededWith42FollowsRan) {
  RecommendedRandomEngine bits, integers, reals;
  EXPECT_EQ(bits.init(42), 42);
  integers.init(42);
  reals.init(42);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bits.uniformLL(), ran42[i]) << i;
    EXPECT_EQ(integers.uniformL(), ran42Integers[i]) << i;
    EXPECT_EQ(reals.uniformLF(), ran42Reals[i]) << i;
  }
}

TEST(RecommendedRandomEngine, SameSeedSameSequenceAndRangesHold) {
  RecommendedRandomEngine a, b;
  a.init(987654321);
  b.init(987654321);
  for (int i = 0; i < 10000; ++i) {
    const long x = a.uniformL();
    EXPECT_EQ(x, b.uniformL());
    ASSERT_GE(x, 0);
    ASSERT_LE(x, 2147483647);
    const double y = a.uniformLF();
    EXPECT_EQ(y, b.uniformLF());
    ASSERT_GE(y, 0.0);
    ASSERT_LE(y, 1.0);
  }
}

// A seed below 1 means "now": the seed returned reproduces the sequence.
TEST(RecommendedRandomEngine, SeedsBelowOneUseTheClock) {
  for (long seed : {0L, -5L}) {
    RecommendedRandomEngine clocked, replay;
    const long before = static_cast<long>(std::time(nullptr));
    const long used = clocked.init(seed);
    const long after = static_cast<long>(std::time(nullptr));
    EXPECT_GE(used, before);
    EXPECT_LE(used, after);
    replay.init(used);
    EXPECT_EQ(clocked.uniformLL(), replay.uniformLL());
  }
}

TEST(RandomGenerator, DrawsFromItsSeededEngine) {
  RandomGenerator generator;
  EXPECT_EQ(generator.init(42), 42);
  for (long expected : ran42Integers) EXPECT_EQ(generator.uniformL(), expected);
  generator.init(42);
  for (double expected : ran42Reals) EXPECT_EQ(generator.uniformLF(), expected);
}

TEST(RandomGenerator, OwnsItsEngineAndRefusesNone) {
  static_assert(!std::is_copy_constructible<RandomGenerator>::value, "owns its engine");
  static_assert(!std::is_copy_assignable<RandomGenerator>::value, "owns its engine");
  int destroyed = 0;
  {
    RandomGenerator generator;
    generator.setRandomEngine(new ScriptedEngine({0.5}, &destroyed));
    generator.setRandomEngine(
        std::make_unique<ScriptedEngine>(std::vector<double>{0.25}, &destroyed));
    EXPECT_EQ(destroyed, 1);
    expectError<UsageError>([&] { generator.setRandomEngine(nullptr); },
                            "void RandomGenerator::setRandomEngine(RandomEngine*)",
                            "Null random engine");
    EXPECT_THROW(generator.setRandomEngine(std::unique_ptr<RandomEngine>()), UsageError);
    // The engine in place survives the refusals.
    EXPECT_EQ(generator.uniformLF(), 0.25);
  }
  EXPECT_EQ(destroyed, 2);
}

// uniformLF() may return exactly 1; the integer draws must still stay in range.
TEST(RandomGenerator, UniformIntegersTable) {
  const struct {
    double real;
    long n, expected;
  } single[] = {
      {1.0, 7, 6},   {0.999, 7, 6},
      {0.5, 7, 3},   {0.0, 7, 0},
      {1.0, 1, 0},   {0.7, 1, 0},
      {1.0, 0, 0},   {0.3, 0, 0},
      {0.5, -4, -2}, {1.0, 9223372036854775807L, 9223372036854775806L},
  };
  for (const auto& c : single) {
    ScriptedGenerator s({c.real});
    EXPECT_EQ(s.generator.uniformL(c.n), c.expected) << c.real << " * " << c.n;
  }
  const struct {
    double real;
    long a, b, expected;
  } between[] = {{1.0, 3, 5, 5}, {0.0, 3, 5, 3}, {0.5, 3, 5, 4}, {1.0, -5, -5, -5}};
  for (const auto& c : between) {
    ScriptedGenerator s({c.real});
    EXPECT_EQ(s.generator.uniformL(c.a, c.b), c.expected) << c.real;
  }
}

TEST(RandomGenerator, UniformReals) {
  ScriptedGenerator s({0.25});
  EXPECT_EQ(s.generator.uniformLF(8.0), 2.0);
  EXPECT_EQ(s.generator.uniformLF(-1.0, 3.0), 0.0);
  EXPECT_EQ(s.generator.uniformLF(2.0, 6.0), 3.0);
}

// Script: a pair outside the unit circle, the pair (0, 0), then g1 = 0.5,
// g2 = -0.5 with r = 0.5, so f = sqrt(-2 ln 0.5 / 0.5) = sqrt(4 ln 2).
TEST(RandomGenerator, GaussianPairsByThePolarMethod) {
  const double f = 1.6651092223153954;  // sqrt(4 ln 2), from Python
  ScriptedGenerator s({1.0, 1.0, 0.5, 0.5, 0.75, 0.25});
  EXPECT_DOUBLE_EQ(s.generator.gaussian(), -0.5 * f);
  EXPECT_EQ(s.engine->draws(), 6u);
  // The cached deviate needs no draw, and survives reseeding and a new engine.
  s.generator.init(7);
  s.generator.setRandomEngine(new ScriptedEngine({0.75, 0.25}));
  EXPECT_DOUBLE_EQ(s.generator.gaussian(), 0.5 * f);
  EXPECT_DOUBLE_EQ(s.generator.gaussian(2.0), -f);
  EXPECT_DOUBLE_EQ(s.generator.gaussian(10.0, 2.0), 10.0 + f);
}

// Sample mean and variance of `count` draws.
template <class Draw>
std::pair<double, double> moments(int count, Draw draw) {
  double sum = 0, squares = 0;
  for (int i = 0; i < count; ++i) {
    const double x = draw();
    sum += x;
    squares += x * x;
  }
  const double mean = sum / count;
  return {mean, squares / count - mean * mean};
}

TEST(RandomGenerator, GaussianMoments) {
  RandomGenerator generator;
  generator.init(20240601);
  const auto [mean, variance] = moments(100000, [&] { return generator.gaussian(3.0, 2.0); });
  EXPECT_NEAR(mean, 3.0, 0.03);
  EXPECT_NEAR(variance, 4.0, 0.1);
}

TEST(RandomGenerator, PoissonByMultiplication) {
  // e^-1 = 0.3679: 0.5 stays above it, 0.5 * 0.5 does not.
  ScriptedGenerator s({0.5, 0.5, 0.1});
  EXPECT_EQ(s.generator.poisson(1.0f), 1u);
  EXPECT_EQ(s.engine->draws(), 2u);
  for (float mean : {0.0f, -3.0f}) {
    ScriptedGenerator one({1.0});
    EXPECT_EQ(one.generator.poisson(mean), 0u);
  }
}

// Above e^-mean's single-precision underflow the plain multiplication
// method averages about 104 whatever the mean.
TEST(RandomGenerator, PoissonMomentsForSmallAndLargeMeans) {
  RandomGenerator generator;
  generator.init(4242);
  for (float mean : {3.5f, 80.0f, 150.0f, 1000.0f}) {
    const auto [sampleMean, variance] =
        moments(10000, [&] { return static_cast<double>(generator.poisson(mean)); });
    // Four standard errors of the mean, and 10 % on the variance.
    EXPECT_NEAR(sampleMean, mean, 4 * std::sqrt(mean / 10000.0)) << mean;
    EXPECT_NEAR(variance, mean, 0.1 * mean) << mean;
  }
}

TEST(RandomGenerator, DrawOnEmptyWeightsRaisesTheSumError) {
  RandomGenerator generator;
  expectError<SizeError>([&] { generator.draw(Vector<unsigned int>()); },
                         "T Vector<T>::sum() const", "This vector is empty.");
}

// Weights whose sum passes 2^31 or 2^32 are drawn by threshold like any
// other: r = trunc(real * sum) + 1, then the first index where the running
// weight reaches r. A 32-bit sum would wrap and fall back to a uniform index.
TEST(RandomGenerator, DrawPicksByWeightThreshold) {
  const unsigned int big = 1u << 31;
  const struct {
    Vector<unsigned int> weights;
    double real;
    int index;
  } cases[] = {
      {{0, 0, 5}, 0.0, 2},
      {{0, 0, 5}, 1.0, 2},
      {{3, 0, 1}, 0.74, 0},
      {{3, 0, 1}, 0.75, 2},
      {{3, 1, 0}, 1.0, 1},
      {{big, big}, 0.25, 0},
      {{big, big}, 0.75, 1},
      {{3 * (big / 2), big}, 0.55, 0},
      {{3 * (big / 2), big}, 0.65, 1},
      {{1, 4294967295u}, 0.0, 0},
      {{1, 4294967295u}, 1e-9, 1},
      {{0, 0, 0}, 0.0, 0},
      {{0, 0, 0}, 0.5, 1},
      {{0, 0, 0}, 1.0, 2},
  };
  for (const auto& c : cases) {
    ScriptedGenerator s({c.real});
    EXPECT_EQ(s.generator.draw(c.weights), c.index) << c.weights[0] << ", " << c.real;
    EXPECT_EQ(s.engine->draws(), 1u);
  }
}

TEST(RandomGenerator, DrawFrequenciesFollowTheWeights) {
  RandomGenerator generator;
  generator.init(77);
  const Vector<unsigned int> weights = {1, 0, 2, 3};
  int counts[4] = {0, 0, 0, 0};
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) ++counts[generator.draw(weights)];
  EXPECT_EQ(counts[1], 0);
  EXPECT_NEAR(counts[0], draws / 6.0, 500);
  EXPECT_NEAR(counts[2], draws / 3.0, 500);
  EXPECT_NEAR(counts[3], draws / 2.0, 500);
}

}  // namespace
