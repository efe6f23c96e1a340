/*
 * Checks the statistics members of vectors: mean, median, sum of squared errors, variance,
 * standard deviation, median absolute deviation, standard error and the Numbers summary. Floating
 * types must give exact values on small samples and the same SizeError on empty vectors. Their
 * median by selection must match a full sort with NaNs placed last. Integer types keep the median
 * and, for char and int, mad, formed without wrapping; the real-valued members are refused with a
 * TypeError. For bool the same members work in logical arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

template <class T>
class FloatingStatistics : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingStatistics, FloatingElementTypes);

TYPED_TEST(FloatingStatistics, OneTwoThreeFour) {
  using T = TypeParam;
  const Vector<T> v{1, 2, 3, 4};
  // For 1, 2, 3, 4 the mean is 2.5 and the squared deviations sum to 2.25 + 0.25 + 0.25 + 2.25 =
  // 5. var is 5 / 4 = 1.25, dividing by n rather than n - 1.
  EXPECT_EQ(v.mean(), T(2.5));
  EXPECT_EQ(v.median(), T(2.5));
  EXPECT_EQ(v.sse(), T(5));
  EXPECT_EQ(v.var(), T(1.25));
  EXPECT_EQ(v.std(), std::sqrt(T(1.25)));
  // The absolute deviations from the median are 1.5, 0.5, 0.5 and 1.5, whose median is 1.
  EXPECT_EQ(v.mad(), T(1));
  // sem(false) is sqrt(sse) / n = sqrt(5) / 4, while sem(true) divides by sqrt(n) * sqrt(n - 1)
  // instead.
  EXPECT_EQ(v.sem(false), std::sqrt(T(5)) / T(4));
  EXPECT_EQ(v.sem(true), std::sqrt(T(5)) / (std::sqrt(T(4)) * std::sqrt(T(3))));
}

TYPED_TEST(FloatingStatistics, MedianLeavesTheVectorAlone) {
  using T = TypeParam;
  const Vector<T> v{4, 1, 3};
  // median works on a const vector and must leave the order 4, 1, 3 as it was.
  EXPECT_EQ(v.median(), T(3));
  EXPECT_EQ(elements(v), (std::vector<T>{4, 1, 3}));
  EXPECT_EQ((Vector<T>{1, 2, 3, 4, 100}.median()), T(3));
  // The deviations from median 3 are 2, 1, 0, 1 and 97, whose median is 1, so the outlier does not
  // move it.
  EXPECT_EQ((Vector<T>{1, 2, 3, 4, 100}.mad()), T(1));
}

TYPED_TEST(FloatingStatistics, OneValue) {
  using T = TypeParam;
  const Vector<T> v{7};
  EXPECT_EQ(v.mean(), T(7));
  EXPECT_EQ(v.median(), T(7));
  EXPECT_EQ(v.sse(), T(0));
  EXPECT_EQ(v.var(), T(0));
  EXPECT_EQ(v.std(), T(0));
  EXPECT_EQ(v.mad(), T(0));
  EXPECT_EQ(v.sem(false), T(0));
  // sem(true) needs at least two values and is refused for one, while sem(false) gives sqrt(0) / 1
  // = 0.
  expectError<SizeError>([&] { v.sem(true); }, "T Vector<T>::sem(const bool) const",
                         "This vector contains a single value.");
}

TYPED_TEST(FloatingStatistics, EmptyVectorsRaiseTheErrorOfTheRightMember) {
  using T = TypeParam;
  const Vector<T> e;
  const struct {
    std::function<void()> call;
    const char* where;
  } cases[] = {
      {[&] { e.mean(); }, "T Vector<T>::mean() const"},
      {[&] { e.median(); }, "T Vector<T>::median() const"},
      {[&] { e.sse(); }, "T Vector<T>::sse() const"},
      {[&] { e.var(); }, "T Vector<T>::var() const"},
      {[&] { e.std(); }, "T Vector<T>::var() const"},
      {[&] { e.mad(); }, "T Vector<T>::median() const"},
      {[&] { e.sem(true); }, "T Vector<T>::sem(const bool) const"},
      {[&] { e.numbers(); }, "T Vector<T>::min() const"},
  };
  // Each member names itself in the error, except as the expected origins show: std reports var,
  // mad reports median and numbers reports min.
  for (const auto& c : cases) expectError<SizeError>(c.call, c.where, "This vector is empty.");
}

TYPED_TEST(FloatingStatistics, NumbersFillsAllButTheStandardDeviation) {
  using T = TypeParam;
  // The summary holds count 4, extremes 1 and 4, median 2.5, sum 10 and mean 2.5, but reading its
  // standard deviation throws a UsageError.
  const Numbers<T> n = Vector<T>{1, 2, 3, 4}.numbers();
  EXPECT_EQ(n.getCount(), 4u);
  EXPECT_EQ(n.getMinimum(), T(1));
  EXPECT_EQ(n.getMaximum(), T(4));
  EXPECT_EQ(n.getMedian(), T(2.5));
  EXPECT_EQ(n.getSum(), T(10));
  EXPECT_EQ(n.getMean(), T(2.5));
  EXPECT_THROW(n.getStddev(), UsageError);
}

// The median by selection equals the middle of a full sort in the NaN-last
// order, for odd and even sizes, with duplicates and NaNs.
TYPED_TEST(FloatingStatistics, MedianAgreesWithAFullSort) {
  using T = TypeParam;
  // With a fixed seed, the values are multiples of 0.25 in [-5, 5], so duplicates are common, and
  // about one in ten is NaN.
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> value(-20, 20);
  std::uniform_int_distribution<int> nanChance(0, 9);
  for (int n = 3; n < 60; ++n) {
    Vector<T> v(static_cast<unsigned int>(n));
    for (int i = 0; i < n; ++i) {
      v[i] = nanChance(random) == 0 ? std::numeric_limits<T>::quiet_NaN()
                                    : static_cast<T>(value(random)) / T(4);
    }
    Vector<T> sorted(v);
    sorted.sort();
    // The expected median is the middle sorted value for odd n, and the mean of the two middle
    // values for even n.
    const T expected = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) * T(0.5);
    EXPECT_TRUE(
        sameElements(std::vector<T>{std::fabs(v.median())}, std::vector<T>{std::fabs(expected)}))
        << "size " << n;
  }
}

TEST(IntegerStatistics, MedianIsTheTruncatedMeanOfTheMiddlePair) {
  // Sorted 1, 2, 3, 4 has middle pair 2 and 3, whose mean 2.5 truncates to 2. For -3 and -2, the
  // mean -2.5 truncates toward zero to -2.
  EXPECT_EQ((Vector<int>{4, 1, 3, 2}.median()), 2);
  EXPECT_EQ((Vector<int>{-3, -2}.median()), -2);
  // Two 255s must give 255, so their sum is never held in eight bits.
  EXPECT_EQ((Vector<unsigned char>{255, 255}.median()), 255);
  EXPECT_EQ((Vector<char>{-128, -127}.median()), -127);
  EXPECT_EQ((Vector<int>{INT_MAX, INT_MAX}.median()), INT_MAX);
  // Sorted INT_MIN, INT_MIN, 1, 5 has middle pair INT_MIN and 1. Their mean truncates toward zero
  // to (INT_MIN + 1) / 2.
  EXPECT_EQ((Vector<int>{INT_MIN, INT_MIN, 5, 1}.median()), (INT_MIN + 1) / 2);
  EXPECT_EQ((Vector<unsigned int>{UINT_MAX, UINT_MAX, 0}.median()), UINT_MAX);
  // UINT_MAX - 1 and UINT_MAX average to UINT_MAX - 0.5, which truncates to UINT_MAX - 1.
  EXPECT_EQ((Vector<unsigned int>{UINT_MAX - 1, UINT_MAX}.median()), UINT_MAX - 1);
}

TEST(IntegerStatistics, MadOfCharAndIntIsFormedWithoutWrapping) {
  EXPECT_EQ((Vector<int>{1, 2, 3, 4, 100}.mad()), 1);
  // From median 0 the deviations are 128, 0 and 127. 128 does not fit a char, yet the median
  // deviation, 127, must come out.
  EXPECT_EQ((Vector<char>{-128, 0, 127}.mad()), 127);
  // From median 0 the deviations are 2^31, 0 and INT_MAX, so the middle one is INT_MAX.
  EXPECT_EQ((Vector<int>{INT_MIN, 0, INT_MAX}.mad()), INT_MAX);
  expectError<SizeError>([] { Vector<char>().mad(); }, "T Vector<T>::median() const",
                         "This vector is empty.");
}

TEST(IntegerStatistics, RealMembersAreRefusedWithTheTypeName) {
  // The TypeError names the concrete type in both the origin and the message.
  expectError<TypeError>([] { Vector<int>().mean(); }, "int Vector<int>::mean()",
                         "Method not available for type 'int'");
  expectError<TypeError>(
      [] {
        Vector<int>{1, 2}.numbers();
      },
      "int Vector<int>::mean()", "Method not available for type 'int'");
  // sse on a non-empty char vector reports through mean(), while on an empty one the SizeError
  // from sse itself comes first.
  expectError<TypeError>(
      [] {
        Vector<char>{1, 2}.sse();
      },
      "char Vector<char>::mean()", "Method not available for type 'char'");
  expectError<SizeError>([] { Vector<char>().sse(); }, "T Vector<T>::sse() const",
                         "This vector is empty.");
  expectError<SizeError>([] { Vector<char>{1}.sem(true); }, "T Vector<T>::sem(const bool) const",
                         "This vector contains a single value.");
  // mad is refused for unsigned short, unlike char and int.
  expectError<TypeError>([] { Vector<unsigned short>{1}.mad(); },
                         "unsigned short Vector<unsigned short>::mad() const",
                         "Method not available for type 'unsigned short'");
}

TEST(BoolStatistics, LogicalArithmetic) {
  EXPECT_TRUE(Vector<bool>{true}.mean());
  EXPECT_FALSE((Vector<bool>{true, true}.mean()));
  EXPECT_FALSE((Vector<bool>{true, false, true}.var()));
  EXPECT_FALSE((Vector<bool>{true}.var()));
  EXPECT_FALSE((Vector<bool>{true, false}.std()));
  EXPECT_FALSE((Vector<bool>{true, false}.median()));
  EXPECT_TRUE((Vector<bool>{true, true}.median()));
  EXPECT_TRUE((Vector<bool>{false, true, true}.median()));
  EXPECT_TRUE((Vector<bool>{true, false}.sse()));
  EXPECT_TRUE((Vector<bool>{true, false}.sem(false)));
  EXPECT_TRUE((Vector<bool>{true, false}.sem(true)));
  EXPECT_FALSE((Vector<bool>{true, true, false}.mad()));
  // For true, false, true the summary's sum is true and its mean false, following the bool
  // arithmetic of the members above.
  const Numbers<bool> n = Vector<bool>{true, false, true}.numbers();
  EXPECT_EQ(n.getCount(), 3u);
  EXPECT_FALSE(n.getMinimum());
  EXPECT_TRUE(n.getMaximum());
  EXPECT_TRUE(n.getMedian());
  EXPECT_TRUE(n.getSum());
  EXPECT_FALSE(n.getMean());
}

}  // namespace
