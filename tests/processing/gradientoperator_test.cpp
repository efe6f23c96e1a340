// GradientOperator: norm and angle, the four suppression rules on small
// fixtures, the two fine forms against each other, and hysteresis against a
// flood fill.
#include "processing/gradientoperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/sizeerror.h"
#include "processing/derichegradient.h"
#include "support/expecterror.h"
#include "support/samebits.h"
#include "support/typelists.h"

namespace {

// Every call in the tests below goes through this alias, so G<T>::norm is
// GradientOperator<T>::norm.
template <class T>
using G = GradientOperator<T>;

// A rows x columns matrix holding one value; the tests use it for constant gradient fields and for
// expected results.
template <class T>
PixelMatrix<T> filled(int rows, int columns, T value) {
  PixelMatrix<T> m(rows, columns);
  m.fill(value);
  return m;
}

// Unlike matrixOf, this reads rows[0] to get the column count, so it needs at least one row, and
// every row must be at least as long as the first.
template <class T>
PixelMatrix<T> fromRows(const std::vector<std::vector<double>>& rows) {
  PixelMatrix<T> m(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) m(i, j) = static_cast<T>(rows[i][j]);
  return m;
}

template <class T>
class GradientTyped : public ::testing::Test {};
// Each typed test in this suite runs once for every type in FloatingElementTypes.
TYPED_TEST_SUITE(GradientTyped, FloatingElementTypes);

TYPED_TEST(GradientTyped, NormAndAngleElementByElement) {
  using T = TypeParam;
  // Out starts as 7 x 1 of 9s, so the check below shows that norm resizes out to h's size rather
  // than keeping its own.
  PixelMatrix<T> out = filled<T>(7, 1, T(9));
  // The 3-4-5 triple makes the norm exact in every floating type: sqrt(9 + 16) = 5.
  G<T>::norm(out, filled<T>(2, 3, T(3)), filled<T>(2, 3, T(4)));
  EXPECT_EQ(out, filled<T>(2, 3, T(5))) << "out takes h's size";

  const T zero = T(0);
  const PixelMatrix<T> h = fromRows<T>({{1, 0, -1, 0, 0}});
  const PixelMatrix<T> v = fromRows<T>({{0, 1, 0, -1, 0}});
  // With h as the x part and v as the y part, (1, 0) gives 0, (0, 1) gives pi/2, (-1, 0) gives pi,
  // (0, -1) gives -pi/2, and (0, 0) gives 0.
  G<T>::angle(out, h, v);
  // Pi is rounded in T itself, so the exact comparisons hold only if angle returns the same
  // rounded values.
  const T pi = std::acos(T(-1));
  EXPECT_EQ(out(0, 0), zero);
  EXPECT_EQ(out(0, 1), pi / 2);
  EXPECT_EQ(out(0, 2), pi);
  EXPECT_EQ(out(0, 3), -pi / 2);
  EXPECT_EQ(out(0, 4), zero);

  PixelMatrix<T> same = filled<T>(2, 2, T(6));
  // Out is also h here, and v is 3 x 3 against h's 2 x 2: a larger v is accepted, and out keeps
  // h's size, with sqrt(36 + 64) = 10.
  G<T>::norm(same, same, filled<T>(3, 3, T(8)));
  EXPECT_EQ(same, filled<T>(2, 2, T(10))) << "out may be h, v may be larger";
  PixelMatrix<T> larger = filled<T>(3, 3, T(8));
  // Out is v this time, so v must be read before out is resized to 2 x 2.
  G<T>::norm(larger, filled<T>(2, 2, T(6)), larger);
  EXPECT_EQ(larger, filled<T>(2, 2, T(10))) << "a larger v read before out shrinks";

  PixelMatrix<T> noRows;
  out = filled<T>(2, 2, T(1));
  // Empty operands give an empty out rather than an error.
  G<T>::angle(out, noRows, noRows);
  EXPECT_EQ(out.getSize1(), 0);

  VoxelMatrix<T> a(2, 2, 2), b(2, 2, 2), c(2, 2, 2);
  a.fill(T(2));
  b.fill(T(3));
  c.fill(T(6));
  // The volume form takes three components and writes into the first, reading a before overwriting
  // it: sqrt(4 + 9 + 36) = 7.
  G<T>::norm(a, b, c);
  VoxelMatrix<T> seven(2, 2, 2);
  seven.fill(T(7));
  EXPECT_EQ(a, seven);
}

TEST(GradientOperator, SmallerOperandsAreRefused) {
  using T = double;
  PixelMatrix<T> out = filled<T>(3, 3, T(1));
  const PixelMatrix<T> big = filled<T>(3, 3, T(2));
  // Narrow is one column short, so each call below gives one operand fewer columns than the other.
  const PixelMatrix<T> narrow = filled<T>(3, 2, T(2));
  VoxelMatrix<T> volume(2, 2, 2), flat(2, 2, 1);
  volume.fill(T(1));
  flat.fill(T(1));
  const std::string what = "Operands differ in size";
  // Each entry pairs a call with the SizeError it must raise. N4 passes narrow as h and the others
  // pass it as v, so a smaller operand is refused in either place. The closing check expects out
  // to still hold its 1s.
  expectErrors(
      {
          {"norm", [&] { G<T>::norm(out, big, narrow); }, typeid(SizeError),
           "void GradientOperator<T>::norm(PixelMatrix<T>&, const PixelMatrix<T>&, const "
           "PixelMatrix<T>&)",
           what},
          {"angle", [&] { G<T>::angle(out, big, narrow); }, typeid(SizeError), std::nullopt, what},
          {"N4", [&] { G<T>::nonmaxSuppressionN4(out, narrow, big); }, typeid(SizeError),
           std::nullopt, what},
          {"N8", [&] { G<T>::nonmaxSuppressionN8(out, big, narrow); }, typeid(SizeError),
           std::nullopt, what},
          {"interpolated", [&] { G<T>::nonmaxSuppression(out, big, narrow); }, typeid(SizeError),
           std::nullopt, what},
          {"fine", [&] { G<T>::fineNonmaxSuppression(out, big, narrow); }, typeid(SizeError),
           std::nullopt, what},
          {"fine, two matrices", [&] { G<T>::fineNonmaxSuppression(out, narrow); },
           typeid(SizeError), std::nullopt, what},
      },
      [&] { EXPECT_EQ(out, filled<T>(3, 3, T(1))); });
  // Flat has one plane against volume's two, so the volume form is refused too, and volume keeps
  // its values.
  expectErrorWhat<SizeError>([&] { G<T>::norm(volume, volume, flat); }, what);
  EXPECT_EQ(volume(1, 1, 1), T(1));
}

// DericheGradient's own norm and angle must equal, exactly, GradientOperator's norm and angle
// applied to its separate h and v derivatives.
TYPED_TEST(GradientTyped, ApplyAndAngleCombineTheTwoDerivatives) {
  using T = TypeParam;
  std::mt19937 random(11);
  PixelMatrix<T> m(9, 12);
  // Integers 0 to 99 as T give the same input in every floating type.
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 12; ++j) m(i, j) = static_cast<T>(random() % 100);
  DericheGradient<T> d(T(1.5));
  // H and v start as copies of m and are differentiated in place.
  PixelMatrix<T> h = m, v = m, expectedNorm, expectedAngle;
  d.hGradient(h);
  d.vGradient(v);
  G<T>::norm(expectedNorm, h, v);
  G<T>::angle(expectedAngle, h, v);
  PixelMatrix<T> n = m;
  d.norm(n);
  EXPECT_EQ(n, expectedNorm);
  PixelMatrix<T> a = m;
  d.angle(a);
  EXPECT_EQ(a, expectedAngle);
}

// The suppressions on a 5 x 5 norm with one gradient everywhere.
template <class T>
using Suppression = void (*)(PixelMatrix<T>&, const PixelMatrix<T>&, const PixelMatrix<T>&);

// One fixture: the input norm, the h and v that fill the whole 5 x 5 gradient, and the expected
// result of each of the four rules.
struct SuppressionCase {
  const char* label;
  std::vector<std::vector<double>> norm;
  double h, v;
  std::vector<std::vector<double>> n4, n8, interpolated, fine;
};

TYPED_TEST(GradientTyped, SuppressionRulesOnSmallFixtures) {
  using T = TypeParam;
  // Norms of 4 with |h| = 1 make the fine rule's weights exact.
  const std::vector<std::vector<double>> ridge = {
      {0, 0, 4, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 4, 0, 0}};
  // Two equal columns of 4: with h = 1, N4 and the fine rule keep only the right one (forward),
  // with h = -1 only the left one (backward), and N8 and the interpolated rule keep both. In every
  // case the first and last rows keep the plain norm.
  const std::vector<std::vector<double>> pair = {
      {0, 4, 4, 0, 0}, {0, 4, 4, 0, 0}, {0, 4, 4, 0, 0}, {0, 4, 4, 0, 0}, {0, 4, 4, 0, 0}};
  const std::vector<std::vector<double>> forward = {
      {0, 4, 4, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 4, 0, 0}, {0, 4, 4, 0, 0}};
  const std::vector<std::vector<double>> backward = {
      {0, 4, 4, 0, 0}, {0, 4, 0, 0, 0}, {0, 4, 0, 0, 0}, {0, 4, 0, 0, 0}, {0, 4, 4, 0, 0}};
  // Interior values tie with their neighbours in several directions. The outer ring of 1s stays
  // under every rule.
  const std::vector<std::vector<double>> flat = {
      {1, 1, 1, 1, 1}, {1, 2, 2, 3, 1}, {1, 2, 2, 2, 1}, {1, 3, 2, 2, 1}, {1, 1, 1, 1, 1}};
  const std::vector<SuppressionCase> cases = {
      {"a ridge across a horizontal gradient survives", ridge, 1, 0, ridge, ridge, ridge, ridge},
      {"two equal maxima along the gradient", pair, 1, 0, forward, pair, pair, forward},
      {"the same, against the gradient", pair, -1, 0, backward, pair, pair, backward},
      // Zero gradient: N4 compares strictly with (i, j - 1) and loosely with
      // (i, j + 1), N8 along the anti-diagonal; the interpolated rule keeps
      // all, the fine rule keeps only norms of 0 (none here).
      {"zero gradient",
       flat,
       0,
       0,
       {{1, 1, 1, 1, 1}, {1, 2, 0, 3, 1}, {1, 2, 0, 0, 1}, {1, 3, 0, 0, 1}, {1, 1, 1, 1, 1}},
       {{1, 1, 1, 1, 1}, {1, 2, 2, 3, 1}, {1, 2, 0, 2, 1}, {1, 3, 2, 2, 1}, {1, 1, 1, 1, 1}},
       flat,
       {{1, 1, 1, 1, 1}, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1}}},
  };
  // The order of these four rules must match names and the expected results picked inside the loop
  // below.
  const Suppression<T> rules[4] = {&G<T>::nonmaxSuppressionN4, &G<T>::nonmaxSuppressionN8,
                                   &G<T>::nonmaxSuppression, &G<T>::fineNonmaxSuppression};
  const char* names[4] = {"N4", "N8", "interpolated", "fine"};
  for (const SuppressionCase& c : cases) {
    const std::vector<std::vector<double>>* expected[4] = {&c.n4, &c.n8, &c.interpolated, &c.fine};
    for (int r = 0; r < 4; ++r) {
      SCOPED_TRACE(std::string(c.label) + ", " + names[r]);
      PixelMatrix<T> m = fromRows<T>(c.norm);
      // Each rule gets a fresh copy of the input norm, so one rule's output never feeds the next.
      rules[r](m, filled<T>(5, 5, static_cast<T>(c.h)), filled<T>(5, 5, static_cast<T>(c.v)));
      EXPECT_EQ(m, fromRows<T>(*expected[r]));
    }
  }
}

// The ratio of v to h decides the sector: at exactly 2, the gradient still compares along a
// diagonal, and above 2 it compares vertically or horizontally.
TEST(GradientOperator, EightNeighbourSectorsEndAtRatioTwo) {
  using T = float;
  // Only the main diagonal rises above the centre: the centre goes exactly
  // when the gradient falls in the diagonal sector of equal signs.
  const PixelMatrix<T> norm = fromRows<T>({{10, 1, 1}, {1, 9, 1}, {1, 1, 10}});
  const auto keeps = [&](T h, T v) {
    PixelMatrix<T> m = norm;
    G<T>::nonmaxSuppressionN8(m, filled<T>(3, 3, h), filled<T>(3, 3, v));
    return m(1, 1) != 0.0f;
  };
  EXPECT_FALSE(keeps(1, 2)) << "diagonal";
  EXPECT_FALSE(keeps(2, 1)) << "diagonal";
  EXPECT_TRUE(keeps(1, 2.01f)) << "vertical";
  EXPECT_TRUE(keeps(2.01f, 1)) << "horizontal";
  // Opposite signs choose the anti-diagonal, whose ends are 1s, so the centre stays.
  EXPECT_TRUE(keeps(-1, 2)) << "the other diagonal";
}

TYPED_TEST(GradientTyped, NarrowMatricesAndBorders) {
  using T = TypeParam;
  // With only two rows, every pixel is on the border, so no rule may change the norm. The norms
  // include 5 from (3, 4) and 10 from (6, 8).
  const PixelMatrix<T> h = fromRows<T>({{3, 0, 1, 2, 1}, {0, 6, 1, 0, 1}});
  const PixelMatrix<T> v = fromRows<T>({{4, 1, 0, 2, 1}, {8, 8, 1, 1, 0}});
  PixelMatrix<T> norm;
  G<T>::norm(norm, h, v);
  for (const Suppression<T> rule : {&G<T>::nonmaxSuppressionN4, &G<T>::nonmaxSuppressionN8,
                                    &G<T>::nonmaxSuppression, &G<T>::fineNonmaxSuppression}) {
    PixelMatrix<T> m = norm;
    rule(m, h, v);
    EXPECT_EQ(m, norm);
  }
  PixelMatrix<T> hyst = norm;
  // Hysteresis leaves border pixels as they are, so a matrix that is all border comes back
  // unchanged.
  G<T>::hysteresisThresholding(hyst, T(1), T(2));
  EXPECT_EQ(hyst, norm);

  PixelMatrix<T> two = h;
  // The two-matrix form overwrites its first operand, h, with the result.
  G<T>::fineNonmaxSuppression(two, v);
  EXPECT_EQ(two, norm) << "two rows: the plain norm";
  PixelMatrix<T> one = fromRows<T>({{3, -5, 0, 8, 1}});
  // Pythagorean pairs keep the one-row norms exact: (3, 4) gives 5, (-5, 12) gives 13, (8, 6)
  // gives 10, and (0, 0) gives 0.
  G<T>::fineNonmaxSuppression(one, fromRows<T>({{4, 12, 0, 6, 0}}));
  EXPECT_EQ(one, fromRows<T>({{5, 13, 0, 10, 1}})) << "one row: its norm";
  PixelMatrix<T> none;
  G<T>::fineNonmaxSuppression(none, none);
  EXPECT_EQ(none.getSize1(), 0);
}

// The two-matrix form computes the norm itself and rotates row buffers; it
// must agree bit for bit with the three-matrix form on that norm, and hold
// the plain norm on the border.
TYPED_TEST(GradientTyped, TheTwoFineFormsAgree) {
  using T = TypeParam;
  // A fixed seed makes the input repeatable, and the trace names it in any failure.
  const unsigned int seed = 314159;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Small integers from -6 to 6 produce many ties and zero gradients, where the two forms are most
  // likely to part.
  std::uniform_int_distribution<int> value(-6, 6);
  // 3 x 3 has a single interior pixel; the other sizes are non-square and reach past a few rows of
  // buffers.
  for (const auto& size : std::vector<std::pair<int, int>>{{3, 3}, {4, 9}, {17, 5}, {30, 31}}) {
    PixelMatrix<T> h(size.first, size.second), v(size.first, size.second);
    for (int i = 0; i < size.first; ++i)
      for (int j = 0; j < size.second; ++j) {
        h(i, j) = static_cast<T>(value(random));
        v(i, j) = static_cast<T>(value(random));
      }
    PixelMatrix<T> expected;
    G<T>::norm(expected, h, v);
    // The plain norm is kept before suppression, so the border check below can use it.
    const PixelMatrix<T> norm = expected;
    G<T>::fineNonmaxSuppression(expected, h, v);
    PixelMatrix<T> thinned = h;
    G<T>::fineNonmaxSuppression(thinned, v);
    for (int i = 0; i < size.first; ++i)
      for (int j = 0; j < size.second; ++j) {
        // ASSERT ends the test at the first differing pixel and names its position.
        ASSERT_TRUE(sameBits(thinned(i, j), expected(i, j))) << i << ", " << j;
        if (i == 0 || j == 0 || i == size.first - 1 || j == size.second - 1) {
          EXPECT_EQ(thinned(i, j), norm(i, j));
        }
      }
  }
}

// With low 2 and high 4, the 5 seeds a diagonal chain of 3s, which becomes 1s. The pair of 3s in
// column 5 has no strong pixel and goes, and the 1 is below low. The border 9s stay, and they do
// not seed the 3s next to them.
TEST(GradientOperator, HysteresisLinksCandidatesToStrongPixels) {
  using T = double;
  PixelMatrix<T> m = fromRows<T>({{9, 9, 9, 9, 9, 9, 9},
                                  {9, 5, 0, 0, 0, 3, 9},
                                  {9, 0, 3, 0, 0, 3, 9},
                                  {9, 0, 0, 3, 0, 0, 9},
                                  {9, 1, 0, 0, 0, 0, 9},
                                  {9, 9, 9, 9, 9, 9, 9}});
  G<T>::hysteresisThresholding(m, 2, 4);
  EXPECT_EQ(m, fromRows<T>({{9, 9, 9, 9, 9, 9, 9},
                            {9, 1, 0, 0, 0, 0, 9},
                            {9, 0, 1, 0, 0, 0, 9},
                            {9, 0, 0, 1, 0, 0, 9},
                            {9, 0, 0, 0, 0, 0, 9},
                            {9, 9, 9, 9, 9, 9, 9}}))
      << "corner links carry, a group without a strong pixel goes, the border stays";

  PixelMatrix<T> inverted = fromRows<T>({{0, 0, 0, 0}, {0, 3, 5, 0}, {0, 4, 1, 0}, {0, 0, 0, 0}});
  // With low 4 above high 2, the result keeps 5 and 4 but drops the 3, even though the 3 is above
  // high.
  G<T>::hysteresisThresholding(inverted, 4, 2);
  EXPECT_EQ(inverted, fromRows<T>({{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}))
      << "low above high: at least low";

  PixelMatrix<T> negativeBorder = fromRows<T>({{-1, -1, -1}, {-1, 7, -1}, {-1, -1, -1}});
  G<T>::hysteresisThresholding(negativeBorder, 1, 5);
  // Negative border values are kept as they are; only the interior is mapped to 1 or 0.
  EXPECT_EQ(negativeBorder, fromRows<T>({{-1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}}));
}

TEST(GradientOperator, HysteresisMatchesAFloodFill) {
  const unsigned int seed = 271828;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const int rows = 40;
  const int columns = 50;
  PixelMatrix<float> m(rows, columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m(i, j) = static_cast<float>(random() % 100);
  // On values 0 to 99, these thresholds make about 10% of pixels strong and 45% at least low.
  const float low = 55;
  const float high = 90;
  // Reach: interior pixels at or above low, from those at or above high.
  std::vector<std::vector<bool>> reached(rows, std::vector<bool>(columns, false));
  // A stack of reached pixels whose 8 neighbours are still to be visited.
  std::vector<std::pair<int, int>> todo;
  // Only interior pixels seed, since the operator leaves border pixels untouched.
  for (int i = 1; i < rows - 1; ++i)
    for (int j = 1; j < columns - 1; ++j)
      if (m(i, j) >= high) {
        reached[i][j] = true;
        todo.emplace_back(i, j);
      }
  while (!todo.empty()) {
    const auto [i, j] = todo.back();
    todo.pop_back();
    for (int a = i - 1; a <= i + 1; ++a)
      for (int b = j - 1; b <= j + 1; ++b)
        if (a > 0 && b > 0 && a < rows - 1 && b < columns - 1 && !reached[a][b] && m(a, b) >= low) {
          reached[a][b] = true;
          todo.emplace_back(a, b);
        }
  }
  PixelMatrix<float> result = m;
  G<float>::hysteresisThresholding(result, low, high);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      const bool border = i == 0 || j == 0 || i == rows - 1 || j == columns - 1;
      // Interior pixels must be 1 exactly where the fill reached them and 0 elsewhere; border
      // pixels must keep their input.
      EXPECT_EQ(result(i, j), border ? m(i, j) : (reached[i][j] ? 1.0f : 0.0f)) << i << ", " << j;
    }
}

}  // namespace
