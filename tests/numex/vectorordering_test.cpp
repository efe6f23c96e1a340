/*
 * Tests the vector members that fill, reorder and compare elements. The fillers and the sequence
 * setter run on every element type, and integer sequences are checked to wrap in the type's own
 * arithmetic. Sorting follows the signed or unsigned order of the type and puts NaNs after every
 * number, through a comparator that qsort can also use. The order and symmetry predicates are
 * checked on edge values such as NaN, the most negative integer, unsigned wrap-around and bool.
 * Equality is checked to follow IEEE comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "foundation/sizeerror.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

template <class T>
class VectorFilling : public ::testing::Test {};
TYPED_TEST_SUITE(VectorFilling, VectorElementTypes);

TYPED_TEST(VectorFilling, SettersWriteEveryElement) {
  using T = TypeParam;
  Vector<T> v(3u);
  v.setOnes();
  EXPECT_EQ(elements(v), (std::vector<T>{1, 1, 1}));
  v.setZeros();
  EXPECT_EQ(elements(v), (std::vector<T>{0, 0, 0}));
  v.fill(T(1));
  EXPECT_EQ(elements(v), (std::vector<T>{1, 1, 1}));
  // setCanonical(1) zeroes the vector and sets index 1 to one.
  v.setCanonical(1);
  EXPECT_EQ(elements(v), (std::vector<T>{0, 1, 0}));

  Vector<T> empty;
  // The size-taking fillers resize first: setZeros(3) grows an empty vector to three zeros, and
  // setOnes(0) leaves it with none.
  empty.setZeros(3);
  EXPECT_EQ(elements(empty), (std::vector<T>{0, 0, 0}));
  empty.setOnes(0);
  EXPECT_EQ(empty.getSize(), 0);
}

TYPED_TEST(VectorFilling, SortAndReverseOrderAscending) {
  using T = TypeParam;
  Vector<T> v{1, 0, 1, 0};
  v.sort();
  EXPECT_EQ(elements(v), (std::vector<T>{0, 0, 1, 1}));
  v.reverse();
  EXPECT_EQ(elements(v), (std::vector<T>{1, 1, 0, 0}));
  Vector<T> one{1};
  // Reversing a single element leaves it in place.
  one.reverse();
  EXPECT_EQ(elements(one), (std::vector<T>{1}));
}

TEST(VectorFilling, SequencesInTheArithmeticOfTheType) {
  Vector<int> v(4u);
  // setSequence(start, step) gives start + i * step: 5, 3, 1, -1 for start 5 and step -2.
  v.setSequence(5, -2);
  EXPECT_EQ(elements(v), (std::vector<int>{5, 3, 1, -1}));
  // With one argument, that argument is the step from a start of zero: 0, 3, 6, 9.
  v.setSequence(3);
  EXPECT_EQ(elements(v), (std::vector<int>{0, 3, 6, 9}));
  v.setCanonical(2);
  EXPECT_EQ(elements(v), (std::vector<int>{0, 0, 1, 0}));

  Vector<unsigned char> bytes(3u);
  // In unsigned char, 250 + 2 * 5 = 260 wraps to 4.
  bytes.setSequence(250, 5);
  EXPECT_EQ(elements(bytes), (std::vector<unsigned char>{250, 255, 4}));
  Vector<int> wrapping(2u);
  // INT_MAX plus one step is expected to come out as INT_MIN.
  wrapping.setSequence(INT_MAX, 1);
  EXPECT_EQ(elements(wrapping), (std::vector<int>{INT_MAX, INT_MIN}));

  Vector<bool> flags(3u);
  // For bool, the one-argument form starts at false, and every later element is true.
  flags.setSequence(true);
  EXPECT_EQ(elements(flags), (std::vector<bool>{false, true, true}));
  flags.setSequence(false);
  EXPECT_EQ(elements(flags), (std::vector<bool>{false, false, false}));
  // Start true with step false keeps every element true.
  flags.setSequence(true, false);
  EXPECT_EQ(elements(flags), (std::vector<bool>{true, true, true}));

  // Each element is computed afresh, never by repeated addition.
  Vector<float> reals(11u);
  reals.setSequence(0.5f, 0.1f);
  // Exact equality is required at each index, so the expected value is the same float expression
  // evaluated for that i.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(reals[i], 0.5f + static_cast<float>(i) * 0.1f);
  reals.setSequence(-1.0f);
  // Index 0 must come out as -0.0, carrying the sign of the negative step, not +0.0.
  EXPECT_TRUE(std::signbit(reals[0]));
}

TEST(VectorFilling, ApplyVisitsInIndexOrder) {
  // A static vector lets the capture-less lambda record its calls. It is cleared so that a
  // repeated run starts empty.
  static std::vector<int> seen;
  seen.clear();
  Vector<int> v{3, 1, 2};
  v.apply([](int x) {
    seen.push_back(x);
    return x * 10;
  });
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(elements(v), (std::vector<int>{30, 10, 20}));
}

TEST(VectorOrdering, SortUsesTheSignedOrUnsignedOrderOfTheType) {
  Vector<int> ints{3, -1, 2};
  ints.sort();
  EXPECT_EQ(elements(ints), (std::vector<int>{-1, 2, 3}));
  // UINT_MAX must sort last, so the comparison is not done in a signed type.
  Vector<unsigned int> unsignedInts{UINT_MAX, 1};
  unsignedInts.sort();
  EXPECT_EQ(elements(unsignedInts), (std::vector<unsigned int>{1, UINT_MAX}));
  Vector<char> chars{1, -1};
  chars.sort();
  // The expected order treats char as signed, with -1 before 1.
  EXPECT_EQ(elements(chars), (std::vector<char>{-1, 1}));
}

TEST(VectorOrdering, SortPutsNaNsAfterEveryNumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Vector<double> v{nan, 1, nan, -inf, 0};
  // -inf comes first and both NaNs go after 1, although NaN is unordered against every number.
  v.sort();
  // sameElements is used because == would never match the NaNs.
  EXPECT_TRUE(sameElements(elements(v), std::vector<double>{-inf, 0, 1, nan, nan}));
}

TEST(VectorOrdering, CompareIsATotalOrderUsableByQsort) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x, y;
    int expected;
  } cases[] = {{1, 2, -1},  {2, 1, 1},    {2, 2, 0},    {0.0f, -0.0f, 0},
               {nan, 1, 1}, {1, nan, -1}, {nan, nan, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Vector<float>::__compare(&c.x, &c.y), c.expected) << c.x << " " << c.y;
  }

  // qsort with it agrees with sort() on data full of NaNs.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 9);
  Vector<float> a(500u);
  for (int i = 0; i < a.getSize(); ++i)
    a[i] = pick(random) == 0 ? nan : static_cast<float>(pick(random));
  Vector<float> b(a);
  a.sort();
  // qsort needs a consistent total order, which a plain < comparison could not give once NaNs are
  // present.
  std::qsort(b.data(), b.getSize(), sizeof(float), Vector<float>::__compare);
  EXPECT_TRUE(sameElements(elements(a), elements(b)));
}

TEST(VectorOrdering, OrderPredicates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE((Vector<int>{1, 1, 2}.isIncreasing()));
  EXPECT_FALSE((Vector<int>{2, 1}.isIncreasing()));
  EXPECT_TRUE((Vector<int>{5}.isIncreasing()));
  // A NaN between 1 and 0 hides the drop, and the vector is still reported as increasing.
  EXPECT_TRUE((Vector<double>{1, nan, 0}.isIncreasing()));
  EXPECT_TRUE((Vector<int>{2, 2, 1}.isDecreasing()));
  EXPECT_FALSE((Vector<int>{1, 2}.isDecreasing()));
  // Unlike isSymmetrical, the order predicates refuse an empty vector.
  expectError<SizeError>([] { Vector<int>().isIncreasing(); },
                         "bool Vector<T>::isIncreasing() const", "This vector is empty.");
  expectError<SizeError>([] { Vector<int>().isDecreasing(); },
                         "bool Vector<T>::isDecreasing() const", "This vector is empty.");
}

TEST(VectorOrdering, SymmetryPredicates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An empty vector and a single value both count as symmetrical.
  EXPECT_TRUE(Vector<int>().isSymmetrical());
  EXPECT_TRUE((Vector<int>{4}.isSymmetrical()));
  EXPECT_TRUE((Vector<int>{1, 2, 1}.isSymmetrical()));
  EXPECT_FALSE((Vector<int>{1, 2}.isSymmetrical()));
  EXPECT_TRUE((Vector<double>{nan}.isSymmetrical()));
  // A lone NaN passes, but a pair of NaNs fails because NaN never equals NaN.
  EXPECT_FALSE((Vector<double>{nan, nan}.isSymmetrical()));

  EXPECT_FALSE((Vector<int>{4}.isAntiSymmetrical()));
  // A lone 4 and an empty vector both give false, while {1, 5, -1} passes with its middle value 5.
  EXPECT_FALSE(Vector<int>().isAntiSymmetrical());
  EXPECT_TRUE((Vector<int>{1, 5, -1}.isAntiSymmetrical()));
  EXPECT_FALSE((Vector<int>{1, -2}.isAntiSymmetrical()));
  // {1, 255} fails while {1, UINT_MAX} passes. Unsigned char promotes to int, where -1 is not 255,
  // but unsigned int negation wraps, so -1u equals UINT_MAX.
  EXPECT_FALSE((Vector<unsigned char>{1, 255}.isAntiSymmetrical()));
  EXPECT_TRUE((Vector<unsigned char>{0, 0}.isAntiSymmetrical()));
  // -128 and 127 are not negatives of each other.
  EXPECT_FALSE((Vector<char>{-128, 3, 127}.isAntiSymmetrical()));
  EXPECT_TRUE((Vector<short>{-7, 7}.isAntiSymmetrical()));
  EXPECT_TRUE((Vector<unsigned int>{1, UINT_MAX}.isAntiSymmetrical()));
  EXPECT_TRUE((Vector<int>{INT_MIN, INT_MIN}.isAntiSymmetrical()));
  // For bool, {true, true} fails, while falses mirrored around a true pass.
  EXPECT_FALSE((Vector<bool>{true, true}.isAntiSymmetrical()));
  EXPECT_TRUE((Vector<bool>{false, true, false}.isAntiSymmetrical()));
  EXPECT_FALSE((Vector<double>{nan, nan}.isAntiSymmetrical()));
  // -0.5 and 0.5 mirror each other, while NaN fails even against NaN.
  EXPECT_TRUE((Vector<double>{-0.5, 0.5}.isAntiSymmetrical()));
}

TEST(VectorOrdering, EqualityFollowsIeee) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Vector<double> a, b;
    bool equal;
  } cases[] = {{{}, {}, true},
               {{1, 2}, {1, 2, 3}, false},
               {{nan}, {nan}, false},
               {{0.0}, {-0.0}, true},
               {{1, 2}, {1, 3}, false}};
  // Under IEEE rules NaN is unequal to NaN and 0.0 equals -0.0. Vectors of different sizes are
  // unequal, and != must be the exact negation of ==.
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

}  // namespace
