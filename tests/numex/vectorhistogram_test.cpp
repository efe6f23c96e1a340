/*
 * Checks Vector::histogram and Vector::percentile. histogram(origin, width, bins, optional mask)
 * is compared with a plain bisection oracle, literalBin and literalHistogram, on random data for
 * every element type and over a table of edge cases. Fixed tables then cover the bin-count checks,
 * worked examples including wrapping, bool and NaN edges, and a float edge that long double holds
 * but float does not. The percentile tests pick an element of a sorted vector at a rounded
 * position and check the refusals for unsorted, empty and out-of-range input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

// The bin of x by the literal bisection, edges computed as the element type
// requires: the oracle of the faster placements.
template <class T>
int literalBin(T x, T origin, T width, int bins) {
  // Bisection over [low, high) with edge(m) = origin + m * width; it moves high down when
  // edge(middle) > x, and low up otherwise. Values below the first edge end in bin 0 and values at
  // or past the last edge in bins - 1.
  int low = 0;
  int high = bins;
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    bool above;
    if constexpr (std::is_same_v<T, bool>) {
      // Edge arithmetic for bool: the edge is true when origin + middle * width is non-zero, and
      // it lies above x only when it is true and x is false.
      above = (static_cast<int>(origin) + middle * static_cast<int>(width) != 0) > x;
    } else if constexpr (std::is_integral_v<T>) {
      const long long edge =
          static_cast<long long>(origin) + static_cast<long long>(middle) * width;
      // Reducing the edge to T lets edges wrap, so for unsigned char with origin 200 and width 30,
      // edge 2 is 260 mod 256 = 4.
      above = static_cast<T>(edge) > x;  // reduced modulo 2^bits
    } else {
      // Comparisons with NaN are false, so a NaN element or a NaN origin always moves low up and
      // lands in the last bin.
      above = static_cast<long double>(origin) + static_cast<long double>(middle) * width >
              static_cast<long double>(x);
    }
    if (above) {
      high = middle;
    } else {
      low = middle;
    }
  }
  // With bins >= 1 the result lies in [0, bins - 1].
  return low;
}

template <class T>
std::vector<unsigned int> literalHistogram(const Vector<T>& v, T origin, T width, int bins,
                                           const Vector<T>* mask) {
  std::vector<unsigned int> counts(static_cast<std::size_t>(bins), 0);
  for (int i = 0; i < v.getSize(); ++i) {
    // A mask element counts when it is non-zero; without a mask every element counts.
    if (mask == nullptr || (*mask)[i] != T(0)) ++counts[literalBin(v[i], origin, width, bins)];
  }
  return counts;
}

template <class T>
class VectorHistogram : public ::testing::Test {};
TYPED_TEST_SUITE(VectorHistogram, VectorElementTypes);

// Random data against the literal bisection over a table of origins, widths
// and bin counts: increasing, zero, negative and wrapping edges.
TYPED_TEST(VectorHistogram, AgreesWithTheLiteralBisection) {
  using T = TypeParam;
  using Limits = std::numeric_limits<T>;
  // Fixed seed: the same 3000 elements on every run.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255);
  Vector<T> v(3000u);
  Vector<T> mask(3000u);
  for (int i = 0; i < v.getSize(); ++i) {
    const int r = byte(random);
    if constexpr (std::is_floating_point_v<T>) {
      // About 2% NaN, 2% infinity, and otherwise multiples of 0.37 from -128 * 0.37 to 127 * 0.37.
      v[i] = r < 5 ? Limits::quiet_NaN() : r < 10 ? Limits::infinity() : (r - 128) * T(0.37);
    } else if constexpr (std::is_same_v<T, bool>) {
      v[i] = r % 2 == 1;
    } else {
      // The product of three bytes minus 100000 runs from -100000 to about 16.5 million, so narrow
      // types wrap.
      v[i] = static_cast<T>(static_cast<long long>(r) * byte(random) * byte(random) - 100000);
    }
    // About two thirds of the mask is set.
    mask[i] = static_cast<T>(byte(random) % 3 != 0);
  }
  const T big = Limits::max();
  const struct {
    T origin, width;
    int bins;
  } cases[] = {{T(0), T(1), 1}, {T(0), T(1), 7}, {T(10), T(3), 50}, {T(0), T(0), 5},
               {big, T(1), 4},  {T(1), big, 3},  {T(0), T(1), 300}, {T(5), static_cast<T>(-1), 9}};
  for (const auto& c : cases) {
    EXPECT_EQ(elements(v.histogram(c.origin, c.width, c.bins)),
              literalHistogram<T>(v, c.origin, c.width, c.bins, nullptr))
        << +c.origin << " " << +c.width << " " << c.bins;
    EXPECT_EQ(elements(v.histogram(c.origin, c.width, c.bins, mask)),
              literalHistogram<T>(v, c.origin, c.width, c.bins, &mask));
  }
}

// (bins, elements, mask) -> counts, or the ValueError of a missing bin.
TYPED_TEST(VectorHistogram, BinCountsAreChecked) {
  using T = TypeParam;
  using Counts = std::vector<unsigned int>;
  const Vector<T> empty;
  const Vector<T> three{1, 0, 1};
  const struct {
    int bins;
    const Vector<T>* v;
    Vector<T> mask;
    bool masked;
    bool refused;
    Counts counts;
  } cases[] = {
      {0, &empty, {}, false, false, {}},        {3, &empty, {}, false, false, {0, 0, 0}},
      {-1, &empty, {}, false, true, {}},        {0, &three, {}, false, true, {}},
      {0, &three, {0, 0, 0}, true, false, {}},  {0, &three, {0, 1, 0}, true, true, {}},
      {-2, &three, {0, 0, 0}, true, true, {}},  {1, &three, {}, false, false, {3}},
      {1, &three, {1, 0, 1}, true, false, {2}},
  };
  for (const auto& c : cases) {
    const auto histogram = [&] {
      return c.masked ? c.v->histogram(T(0), T(1), c.bins, c.mask)
                      : c.v->histogram(T(0), T(1), c.bins);
    };
    if (c.refused) {
      expectError<ValueError>(histogram, "Vectorui Vector<T>::histogram(...)",
                              "Histogram needs at least one bin");
    } else {
      EXPECT_EQ(elements(histogram()), c.counts) << c.bins;
    }
  }
  // A mask must match the vector's size even when the vector is empty.
  expectError<SizeError>([&] { empty.histogram(T(0), T(1), 2, Vector<T>{1}); },
                         "Vectorui Vector<T>::histogram(...)", "Incompatible mask size");
}

TEST(VectorHistogram, WorkedExamples) {
  const Vector<int> v{-5, 0, 1, 2, 9, 10, 100};
  // Width 2 from 0: -5, 0 and 1 go to bin 0, 2 to bin 1, and 9, 10 and 100 clamp into bin 4.
  EXPECT_EQ(elements(v.histogram(0, 2, 5)), (std::vector<unsigned int>{3, 1, 0, 0, 3}));
  EXPECT_EQ(elements(v.histogram(0, 2, 5, Vector<int>{1, 0, 1, 1, 0, 1, 1})),
            (std::vector<unsigned int>{2, 1, 0, 0, 2}));
  // Edges 6 and 8: 3, 4 and 5 fall in bin 0, 6 and 7 in bin 1, and 8 in bin 2.
  EXPECT_EQ(elements((Vector<int>{3, 4, 5, 6, 7, 8}.histogram(4, 2, 3))),
            (std::vector<unsigned int>{3, 2, 1}));
  // Wrapped edges 230, 4 and 34: 0 lands in bin 0, 10 in bin 2, and 210 and 250 in bin 3.
  EXPECT_EQ(elements((Vector<unsigned char>{0, 10, 210, 250}.histogram(200, 30, 4))),
            (std::vector<unsigned int>{1, 0, 1, 2}));
  const Vector<bool> flags{false, true, true};
  EXPECT_EQ(elements(flags.histogram(false, true, 3)), (std::vector<unsigned int>{1, 0, 2}));
  // A false width keeps every edge false, so no edge lies above any element and all of them land
  // in the last bin.
  EXPECT_EQ(elements(flags.histogram(false, false, 3)), (std::vector<unsigned int>{0, 0, 3}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(elements((Vector<double>{nan, 0.5}.histogram(0, 1, 3))),
            (std::vector<unsigned int>{1, 0, 1}));
  // A NaN origin sends every element to the last bin.
  EXPECT_EQ(elements((Vector<double>{-1, 0.5}.histogram(nan, 1, 3))),
            (std::vector<unsigned int>{0, 0, 2}));
}

// An edge that float cannot hold exactly: 0.1f + 1 * 0.2f in long double
// lies between two floats, and only the exact comparison places 0.3f.
TEST(VectorHistogram, FloatEdgesAreComparedExactly) {
  const float origin = 0.1f;
  const float width = 0.2f;
  const long double edge = static_cast<long double>(origin) + width;
  const float below = std::nextafter(static_cast<float>(edge), 0.0f);
  const float above = std::nextafter(static_cast<float>(edge), 1.0f);
  const Vector<float> v{below, static_cast<float>(edge), above};
  EXPECT_EQ(elements(v.histogram(origin, width, 3)),
            literalHistogram<float>(v, origin, width, 3, nullptr));
}

TEST(VectorPercentile, ElementAtTheRoundedPosition) {
  // The position is p / 100 * (n - 1), rounded: 1.5 becomes 2, giving 30, and for {10, 20} 0.5
  // becomes 1, giving 20.
  const Vector<int> v{10, 20, 30, 40};
  EXPECT_EQ(v.percentile(0), 10);
  EXPECT_EQ(v.percentile(50), 30);
  EXPECT_EQ(v.percentile(100), 40);
  EXPECT_EQ((Vector<int>{10, 20}.percentile(50)), 20);
  for (float p : {0.0f, 33.0f, 100.0f}) EXPECT_EQ(Vector<double>{7}.percentile(p), 7.0);
  // Equal neighbours still count as sorted.
  EXPECT_EQ((Vector<int>{1, 1, 2}.percentile(100)), 2);
}

TEST(VectorPercentile, RefusesUnsortedEmptyAndOutOfRange) {
  const char* where = "T Vector::percentile(const float) const";
  expectError<UsageError>(
      [] {
        Vector<int>{3, 1, 2}.percentile(50);
      },
      where, "This vector is not sorted in increasing order");
  // The empty vector is reported by isIncreasing, so emptiness is found during the sortedness
  // check.
  expectError<SizeError>([] { Vector<int>().percentile(50); },
                         "bool Vector<T>::isIncreasing() const", "This vector is empty.");
  // The range is [0, 100], and NaN is refused because it compares false against both bounds.
  for (float p : {-1.0f, 100.5f, std::numeric_limits<float>::quiet_NaN()}) {
    expectError<ValueError>(
        [p] {
          Vector<int>{1, 2}.percentile(p);
        },
        where, "Percentile out of range");
  }
}

}  // namespace
