/*
 * Typed and plain test cases fix the results of the Vector reductions: min, max, range, their
 * positions, sum, prod, the running totals csum and cprod, the lag differences of diff, and find.
 * The typed suite runs the shared cases over every element type, while plain tests pin
 * type-specific behaviour: integer totals wrap, bool uses logical arithmetic, NaN and signed zeros
 * are resolved by the first element met, and float totals are accumulated in long double. Error
 * cases go through expectError, which checks both the raising signature and the message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/sizeerror.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

template <class T>
class VectorExtremes : public ::testing::Test {};
// Instantiates each TYPED_TEST below once for every type in VectorElementTypes.
TYPED_TEST_SUITE(VectorExtremes, VectorElementTypes);

TYPED_TEST(VectorExtremes, OneElement) {
  using T = TypeParam;
  const Vector<T> v{1};
  EXPECT_EQ(v.min(), T(1));
  EXPECT_EQ(v.max(), T(1));
  // range returns the pair {min, max} as a two-element vector, so a single element appears twice.
  EXPECT_EQ(elements(v.range()), (std::vector<T>{1, 1}));
  EXPECT_EQ(v.minPos(), 0);
  EXPECT_EQ(v.maxPos(), 0);
  EXPECT_EQ(v.sum(), T(1));
  EXPECT_EQ(v.prod(), T(1));
  EXPECT_EQ(elements(v.csum()), (std::vector<T>{1}));
  EXPECT_EQ(elements(v.cprod()), (std::vector<T>{1}));
  // diff(k) keeps the vector's length: entry i is v[i+k] - v[i], and the last k entries are zero,
  // so diff(0) is all zeros.
  EXPECT_EQ(elements(v.diff(0)), (std::vector<T>{0}));
  EXPECT_EQ(v.find(T(1)), 0);
  // Absence is reported as -1, not as the size.
  EXPECT_EQ(v.find(T(0)), -1);
}

TYPED_TEST(VectorExtremes, TiesGoToTheFirstOccurrence) {
  using T = TypeParam;
  // Both 0s tie for the minimum and both 1s for the maximum; each position reported is the lower
  // index.
  const Vector<T> v{1, 0, 0, 1};
  EXPECT_EQ(v.minPos(), 1);
  EXPECT_EQ(v.maxPos(), 0);
  EXPECT_EQ(v.find(T(0)), 1);
}

TYPED_TEST(VectorExtremes, EmptyVectorsRaiseExceptRunningTotals) {
  using T = TypeParam;
  const Vector<T> empty;
  // The running totals of an empty vector are empty, while diff(k) needs more than k elements, so
  // it refuses both size 0 with lag 0 and size 1 with lag 1.
  EXPECT_EQ(empty.csum().getSize(), 0);
  EXPECT_EQ(empty.cprod().getSize(), 0);
  expectError<SizeError>([&] { empty.diff(0); }, "Vector<T> Vector<T>::diff(const int) const",
                         "This vector does not contain enough elements");
  expectError<SizeError>([&] { Vector<T>{1}.diff(1); },
                         "Vector<T> Vector<T>::diff(const int) const",
                         "This vector does not contain enough elements");
}

TEST(VectorExtremes, WorkedExamples) {
  EXPECT_EQ(elements((Vector<int>{3, 1, 2}.range())), (std::vector<int>{1, 3}));
  EXPECT_EQ((Vector<int>{2, 1, 1}.minPos()), 1);
  EXPECT_EQ((Vector<int>{5, 7, 7, 1}.maxPos()), 1);
  EXPECT_EQ((Vector<int>{5, 7, 7}.find(7)), 1);
  EXPECT_EQ((Vector<int>{5, 7, 7}.find(8)), -1);
  EXPECT_EQ((Vector<char>{-1, 1}.min()), -1);
  EXPECT_EQ((Vector<char>{-1, 1}.max()), 1);
  EXPECT_EQ((Vector<unsigned char>{255, 1}.min()), 1);
  EXPECT_EQ((Vector<unsigned char>{255, 1}.max()), 255);
  const Vector<int> squares{1, 4, 9};
  // Lag differences of 1, 4, 9: lag 1 gives 4-1 and 9-4, lag 2 gives 9-1, each padded with zeros;
  // lag 3 equals the size and is refused.
  EXPECT_EQ(elements(squares.diff(0)), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(elements(squares.diff(1)), (std::vector<int>{3, 5, 0}));
  EXPECT_EQ(elements(squares.diff(2)), (std::vector<int>{8, 0, 0}));
  EXPECT_THROW(squares.diff(3), SizeError);
  EXPECT_EQ(elements((Vector<int>{1, 2, 3}.csum())), (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(elements((Vector<int>{1, 2, 3}.cprod())), (std::vector<int>{1, 2, 6}));
}

TEST(VectorExtremes, IntegerTotalsWrapAround) {
  // 300 mod 256 is 44, and 20000 mod 256 is 32.
  EXPECT_EQ((Vector<unsigned char>{200, 100}.sum()), 44);
  EXPECT_EQ((Vector<unsigned char>{200, 100}.prod()), 32);
  // 200 comes out as 200 - 256 = -56 in char.
  EXPECT_EQ((Vector<char>{100, 100}.sum()), -56);
  EXPECT_EQ((Vector<int>{INT_MAX, 1}.sum()), INT_MIN);
  // 65536 squared is 2^32, which reduces to 0 in 32 bits.
  EXPECT_EQ((Vector<int>{65536, 65536}.prod()), 0);
  // (2^16 - 1)^2 = 2^32 - 2^17 + 1, which is 1 modulo 2^16.
  EXPECT_EQ((Vector<unsigned short>{65535, 65535}.prod()), 1);
  // 32768 does not fit in short and wraps back to -32768.
  EXPECT_EQ((Vector<short>{-32768, -1}.prod()), -32768);
  EXPECT_EQ((Vector<unsigned int>{UINT_MAX, 2}.sum()), 1u);
  EXPECT_EQ(elements((Vector<char>{100, 100}.csum())), (std::vector<char>{100, -56}));
  // 1 - 3 wraps to 254; the trailing entry is the zero padding of lag 1.
  EXPECT_EQ(elements((Vector<unsigned char>{3, 1}.diff(1))), (std::vector<unsigned char>{254, 0}));
}

TEST(VectorExtremes, BoolUsesLogicalArithmetic) {
  const Vector<bool> v{true, false, true};
  EXPECT_FALSE(v.min());
  EXPECT_TRUE(v.max());
  EXPECT_EQ(elements(v.range()), (std::vector<bool>{false, true}));
  // sum acts as a logical or and prod as a logical and, and the running totals below follow the
  // same rules.
  EXPECT_TRUE(v.sum());
  EXPECT_FALSE(v.prod());
  EXPECT_EQ(elements(v.csum()), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(elements(v.cprod()), (std::vector<bool>{true, false, false}));
  // Each difference is true where neighbours differ, as an exclusive or would be, with false
  // padding at the end.
  EXPECT_EQ(elements(v.diff(1)), (std::vector<bool>{true, true, false}));
}

TEST(VectorExtremes, NaNIsPassedOverUnlessFirst) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vector<float> first{nan, 1, 2};
  EXPECT_TRUE(std::isnan(first.min()));
  EXPECT_TRUE(std::isnan(first.max()));
  // A leading NaN is kept by min, by max and by both ends of range, because every comparison with
  // it is false and it is never replaced.
  EXPECT_TRUE(std::isnan(first.range()[0]) && std::isnan(first.range()[1]));
  EXPECT_EQ(first.minPos(), 0);
  EXPECT_EQ(first.maxPos(), 0);
  const Vector<float> middle{1, nan, 0};
  EXPECT_EQ(middle.min(), 0.0f);
  EXPECT_EQ(middle.minPos(), 2);
  EXPECT_EQ(middle.max(), 1.0f);
  EXPECT_EQ(middle.maxPos(), 0);
  // A NaN after the first element is passed over, and find never matches NaN because it never
  // compares equal to anything.
  EXPECT_EQ(middle.find(nan), -1);
}

TEST(VectorExtremes, SignedZerosKeepTheFirstMet) {
  const Vector<double> plusFirst{0.0, -0.0};
  const Vector<double> minusFirst{-0.0, 0.0};
  EXPECT_FALSE(std::signbit(plusFirst.min()));
  EXPECT_FALSE(std::signbit(plusFirst.max()));
  EXPECT_TRUE(std::signbit(minusFirst.min()));
  EXPECT_TRUE(std::signbit(minusFirst.max()));
  // 0.0 and -0.0 compare equal, so neither replaces the other and the first one met stays as both
  // the minimum and the maximum.
  EXPECT_TRUE(std::signbit(minusFirst.range()[0]) && std::signbit(minusFirst.range()[1]));
  // find uses equality, so -0.0 matches a search for 0.0.
  EXPECT_EQ((Vector<double>{-0.0}.find(0.0)), 0);
}

TEST(VectorExtremes, FloatTotalsAreRoundedOnceFromLongDouble) {
  // 1 + 2^-24 + 2^-24 rounds to 1 step by step in float, but the long
  // double total 1 + 2^-23 is a float.
  const float tiny = std::ldexp(1.0f, -24);
  EXPECT_EQ((Vector<float>{1.0f, tiny, tiny}.sum()), 1.0f + 2 * tiny);
  const double tinyDouble = std::ldexp(1.0, -53);
  // The same holds for double with 2^-53, half a unit in the last place of 1.
  EXPECT_EQ((Vector<double>{1.0, tinyDouble, tinyDouble}.sum()), 1.0 + 2 * tinyDouble);
  // Running sums stay in T at every step.
  EXPECT_EQ((Vector<float>{1.0f, tiny, tiny}.csum()[2]), 1.0f);
  const float big = std::ldexp(1.0f, 100);
  // big * big is 2^200, beyond float but within long double, so the product returns to 2^100 only
  // because prod also accumulates in long double.
  EXPECT_EQ((Vector<float>{big, big, 1.0f / big}.prod()), big);
}

}  // namespace
