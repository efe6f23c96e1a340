/*
 * Tests Vector::corr and conv, which produce one value per element. For floats the results must
 * match, bit for bit, a literal evaluation in a fixed order. The tests also check the odd-kernel
 * and mask-length rules, integer worked examples with and without masks, and bool and wrap-around
 * element arithmetic. The masked examples show the edge rule: a neighbour that lies outside the
 * vector or has mask 0 is replaced by its mirror on the other side, and an element with mask 0
 * passes through unchanged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

// The correlation at one position exactly as defined: the centre product,
// then for t = 1 .. h the pair sum (left first), or the one product inside.
template <class T>
T literalCorrelation(const Vector<T>& x, const Vector<T>& k, int i) {
  // h is the centre index of the odd kernel: m = 5 gives h = 2.
  const int n = x.getSize();
  const int h = k.getSize() / 2;
  // A cast after each operation keeps every intermediate at T's own precision. This makes float
  // sums comparable bit for bit, and integer promotions wrap back to T.
  T r = static_cast<T>(x[i] * k[h]);
  for (int t = 1; t <= h; ++t) {
    const bool left = i - t >= 0;
    const bool right = i + t < n;
    // Positions outside the vector contribute nothing, so at the edges only the one inside product
    // is added. When both products exist, they are summed first and then added to r.
    if (left && right) {
      r = static_cast<T>(r + static_cast<T>(static_cast<T>(x[i - t] * k[h - t]) +
                                            static_cast<T>(x[i + t] * k[h + t])));
    } else if (left) {
      r = static_cast<T>(r + static_cast<T>(x[i - t] * k[h - t]));
    } else if (right) {
      r = static_cast<T>(r + static_cast<T>(x[i + t] * k[h + t]));
    }
  }
  return r;
}

// Bit-identical to the definition for every size around the block length
// of the vectorised interior, every odd kernel up to 9 taps, and short
// vectors that the kernel overhangs on both sides.
TEST(VectorCorrelation, FloatResultsAreBitIdenticalToTheDefinition) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  // n = 0 checks the empty case. The sizes around 1024 cover the block boundary of the vectorised
  // interior.
  for (int n : {0, 1, 2, 3, 7, 1023, 1024, 1025, 2051}) {
    Vector<float> x(static_cast<unsigned int>(n));
    for (int i = 0; i < n; ++i) x[i] = value(random);
    for (int m = 1; m <= 9; m += 2) {
      Vector<float> k(static_cast<unsigned int>(m));
      for (int j = 0; j < m; ++j) k[j] = value(random);
      const Vector<float> r = x.corr(k);
      ASSERT_EQ(r.getSize(), n);
      for (int i = 0; i < n; ++i) {
        // Exact equality, because the literal order of additions must be reproduced, not just
        // approximated.
        ASSERT_EQ(r[i], literalCorrelation(x, k, i)) << "n " << n << " m " << m << " i " << i;
      }
    }
  }
}

template <class T>
class VectorCorrelation : public ::testing::Test {};
TYPED_TEST_SUITE(VectorCorrelation, VectorElementTypes);

TYPED_TEST(VectorCorrelation, KernelsMustBeOddAndMasksOfTheSameSize) {
  using T = TypeParam;
  const Vector<T> x{1, 1, 1};
  const char* where = "Vector<T> Vector<T>::corr(const Vector&) const";
  const char* maskedWhere = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
  const char* odd = "The kernel must have an odd number of elements";
  // An empty kernel has zero (an even number of) elements and is refused.
  expectError<ValueError>([&] { x.corr(Vector<T>()); }, where, odd);
  // conv reports corr's where text.
  expectError<ValueError>([&] { x.conv(Vector<T>{1, 1}); }, where, odd);
  // The mask matches x's length, so only the even kernel is at fault here.
  expectError<ValueError>([&] { x.corr(Vector<T>{1, 1}, Vector<T>{1, 1, 1}); }, maskedWhere, odd);
  for (const auto& call :
       std::vector<std::function<void()>>{[&] {
                                            x.corr(Vector<T>{1}, Vector<T>{1, 1});
                                          },
                                          [&] {
                                            x.conv(Vector<T>{1}, Vector<T>{1, 1});
                                          }}) {
    // Both masked forms report the mask-length error with corr's masked where text.
    expectError<SizeError>(call, maskedWhere, "The mask is not the same length as this vector");
  }
  // An empty vector correlates to an empty result without error.
  EXPECT_EQ(Vector<T>().corr(Vector<T>{1}).getSize(), 0);
}

TYPED_TEST(VectorCorrelation, OneElementKernelScalesAndMasksPassThrough) {
  using T = TypeParam;
  const Vector<T> x{1, 0, 1};
  EXPECT_EQ(elements(x.corr(Vector<T>{0})), (std::vector<T>{0, 0, 0}));
  // Where the mask is 0 the element passes through unchanged (1 at index 0). Elsewhere it is
  // scaled by the kernel's 0.
  EXPECT_EQ(elements(x.corr(Vector<T>{0}, Vector<T>{0, 1, 1})), (std::vector<T>{1, 0, 0}));
}

TEST(VectorCorrelation, WorkedExamples) {
  const Vector<int> x{1, 2, 3, 4, 5};
  const Vector<int> ones{1, 1, 1};
  const Vector<int> ramp{1, 2, 3};
  const struct {
    Vector<int> result;
    std::vector<int> expected;
  } cases[] = {
      {x.corr(ones), {3, 6, 9, 12, 9}},
      {x.corr(ones, Vector<int>{1, 1, 1, 1, 1}), {5, 6, 9, 12, 13}},
      {x.corr(ones, Vector<int>{1, 1, 0, 1, 1}), {5, 4, 3, 14, 13}},
      {x.corr(ramp), {8, 14, 20, 26, 14}},
      {x.corr(ramp, Vector<int>{1, 1, 1, 1, 1}), {10, 14, 20, 26, 26}},
      {x.corr(ramp, Vector<int>{0, 1, 1, 1, 0}), {1, 16, 20, 20, 5}},
      {Vector<int>{1, 0, 0, 0}.corr(ramp), {2, 1, 0, 0}},
      {Vector<int>{1, 0, 0, 0}.conv(ramp), {2, 3, 0, 0}},
      {Vector<int>{1, 2}.corr(ones), {3, 3}},
      // A kernel longer than the vector on both sides.
      {Vector<int>{1, 2}.corr(Vector<int>{1, 1, 1, 1, 1}), {3, 3}},
      {Vector<int>{1, 2}.corr(Vector<int>{1, 1, 1, 1, 1}, Vector<int>{1, 1}), {5, 4}},
      {Vector<int>{7}.conv(Vector<int>{1, 2, 3, 4, 5}, Vector<int>{1}), {21}},
  };
  // Masked at the ends, the missing neighbour is mirrored: 2 + 1 + 2 = 5 and 4 + 5 + 4 = 13. With
  // index 2 masked, index 1 uses x[0] twice (1 + 2 + 1 = 4) and index 3 uses x[4] twice (5 + 4 + 5
  // = 14). conv reverses the kernel, so {1, 0, 0, 0} gives 1·3 = 3 at index 1 instead of 1·1.
  for (const auto& c : cases) EXPECT_EQ(elements(c.result), c.expected);
  // conv leaves its kernel argument unchanged.
  EXPECT_EQ(elements(ramp), (std::vector<int>{1, 2, 3}));
}

TEST(VectorCorrelation, ElementArithmeticOfTheType) {
  // The sums of bool products act as OR, so index 2, whose only true neighbour is out of reach,
  // stays false.
  EXPECT_EQ(elements((Vector<bool>{true, false, false}.corr(Vector<bool>{true, true, true}))),
            (std::vector<bool>{true, true, false}));
  // 3 · 100 = 300 wraps to 300 − 256 = 44 in unsigned char.
  EXPECT_EQ(elements(Vector<unsigned char>{3}.corr(Vector<unsigned char>{100})),
            (std::vector<unsigned char>{44}));
  // Each position adds INT_MAX and 1, which wraps to INT_MIN.
  EXPECT_EQ(elements((Vector<int>{INT_MAX, 1}.corr(Vector<int>{1, 1, 1}))),
            (std::vector<int>{INT_MIN, INT_MIN}));
}

}  // namespace
