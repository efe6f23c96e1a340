/*
 * Tests the geometric methods of Vector: scalar and vector products, norms, distances, angles,
 * normalize, Householder vectors, closestAxis and outerProduct. A typed suite covers the floating
 * types, and plain tests pin the other element types: char computes its square roots in integer
 * arithmetic where the other integer types raise TypeError, bool uses logical arithmetic, and a
 * zero divisor raises MathError. Several expected errors name the inner method that raises them,
 * which shows how calls delegate: distance through sdistance, and angle through scalarProduct and
 * norm.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "foundation/matherror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "numex/numexmatrix.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

template <class T>
class FloatingGeometry : public ::testing::Test {};
// Runs each typed case once per type in FloatingElementTypes.
TYPED_TEST_SUITE(FloatingGeometry, FloatingElementTypes);

TYPED_TEST(FloatingGeometry, ProductsNormsAndDistances) {
  using T = TypeParam;
  EXPECT_EQ((Vector<T>{1, 2, 3}.scalarProduct(Vector<T>{4, 5, 6})), T(32));
  // The scalar product of two empty vectors is the empty sum, 0.
  EXPECT_EQ(Vector<T>().scalarProduct(Vector<T>()), T(0));
  EXPECT_EQ((Vector<T>{3, 4}.snorm()), T(25));
  EXPECT_EQ((Vector<T>{3, 4}.norm()), T(5));
  Vector<T> v{3, 4};
  v.normalize();
  EXPECT_EQ(elements(v), (std::vector<T>{T(3) / T(5), T(4) / T(5)}));
  Vector<T> zero{0, 0};
  zero.normalize();
  // normalize leaves a zero vector at zero instead of dividing by a zero norm.
  EXPECT_EQ(elements(zero), (std::vector<T>{0, 0}));
  EXPECT_EQ((Vector<T>{1, 1}.sdistance(Vector<T>{4, 5})), T(25));
  EXPECT_EQ((Vector<T>{1, 1}.distance(Vector<T>{4, 5})), T(5));
  const T pi = std::acos(T(-1));
  EXPECT_EQ((Vector<T>{1, 0}.angle(Vector<T>{0, 1})), pi / 2);
  EXPECT_EQ((Vector<T>{1, 0}.angle(Vector<T>{-1, 0})), pi);
  // A zero-length vector has no direction, so its angle comes out as NaN rather than raising.
  EXPECT_TRUE(std::isnan((Vector<T>{0, 0}.angle(Vector<T>{1, 0}))));
  EXPECT_EQ(elements((Vector<T>{1, 0, 0}.vectorProduct(Vector<T>{0, 1, 0}))),
            (std::vector<T>{0, 0, 1}));
}

// Parallel vectors give a cosine a rounding away from 1, beyond it a third
// of the time; the angle must still be about 0 (or pi), never NaN.
TYPED_TEST(FloatingGeometry, ParallelVectorsHaveAnAngleNearZero) {
  using T = TypeParam;
  // float keeps far fewer digits than double, so it gets the looser bound.
  const T tolerance = std::is_same_v<T, float> ? T(1e-3) : T(1e-7);
  const T pi = std::acos(T(-1));
  // The fixed seed makes all 10000 trials the same on every run.
  std::mt19937 random(99);
  std::uniform_real_distribution<double> value(-10.0, 10.0);
  for (int trial = 0; trial < 10000; ++trial) {
    const Vector<T> x{T(value(random)), T(value(random)), T(value(random))};
    // x * 3 points the same way as x and x * -3 the opposite way, so the angles should be 0 and
    // pi.
    const T along = x.angle(x * T(3));
    const T against = x.angle(x * T(-3));
    // ASSERT stops at the first failing trial and streams its index.
    ASSERT_FALSE(std::isnan(along) || std::isnan(against)) << trial;
    ASSERT_LT(along, tolerance);
    ASSERT_LT(pi - against, tolerance);
  }
}

TYPED_TEST(FloatingGeometry, HouseholderVectorsReflectOntoTheFirstAxis) {
  using T = TypeParam;
  // Each case is an input x, the expected Householder vector v with v[0] = 1, and the expected
  // beta. For {3, 4}: sigma = 16, mu = 5, h = -16 / (3 + 5) = -2, so v = {1, -2} and beta =
  // 2*4/(16+4) = 0.4. For {-3, 4}: h = -3 - 5 = -8, v = {1, -0.5} and beta = 2*64/(16+64) = 1.6.
  // When the tail is all zero, beta is 0 for a non-negative first entry and 2 for a negative one.
  const struct {
    std::vector<T> x, v;
    T beta;
  } cases[] = {{{3, 4}, {1, -2}, T(0.4)},
               {{-3, 4}, {1, T(-0.5)}, T(1.6)},
               {{-2, 0, 0}, {1, 0, 0}, T(2)},
               {{2, 0, 0}, {1, 0, 0}, T(0)},
               {{7}, {1}, T(0)},
               {{-7}, {1}, T(2)}};
  for (const auto& c : cases) {
    // The sizing constructor takes an unsigned int, hence the cast.
    Vector<T> x(static_cast<unsigned int>(c.x.size()));
    for (int i = 0; i < x.getSize(); ++i) x[i] = c.x[i];
    // beta starts at -1, so the check shows that the call overwrote it.
    T beta = T(-1);
    x.householderVector(beta);
    EXPECT_EQ(elements(x), c.v);
    EXPECT_NEAR(static_cast<double>(beta), static_cast<double>(c.beta), 1e-6);
  }
  // The reflection I - beta v v^T maps x onto (|x|, 0, 0) for a random x.
  const Vector<T> x{T(0.3), T(-1.2), T(2.5)};
  Vector<T> v;
  T beta;
  x.householderVector(v, beta);
  const T projection = v.scalarProduct(x);
  // Applies I - beta v v^T to x without forming the matrix: x - beta (v . x) v.
  const Vector<T> reflected = x - v * (beta * projection);
  EXPECT_NEAR(static_cast<double>(reflected[0]), static_cast<double>(x.norm()), 1e-5);
  EXPECT_NEAR(static_cast<double>(reflected[1]), 0.0, 1e-5);
  EXPECT_NEAR(static_cast<double>(reflected[2]), 0.0, 1e-5);
}

TEST(VectorGeometry, HouseholderIntoAnotherVector) {
  const Vector<double> x{3, 4};
  // The target starts with 7 elements and the call resizes it to 2.
  Vector<double> w(7u);
  double beta = 0;
  x.householderVector(w, beta);
  // The two-argument form on a const vector leaves its input untouched.
  EXPECT_EQ(elements(x), (std::vector<double>{3, 4}));
  EXPECT_EQ(elements(w), (std::vector<double>{1, -2}));
  EXPECT_DOUBLE_EQ(beta, 0.4);
  double array[3];
  // BorrowedVector wraps the caller's array, so it cannot be resized, and the output's setSize
  // raises UsageError.
  BorrowedVector<double> shallow(array, 3);
  expectError<UsageError>([&] { x.householderVector(shallow, beta); },
                          "void Vector<T>::setSize(const int)",
                          "This is a shallow vector (cannot be resized)");
  Vector<double> self{3, 4};
  // The output may be the input itself.
  self.householderVector(self, beta);
  EXPECT_EQ(elements(self), (std::vector<double>{1, -2}));
  expectError<SizeError>(
      [] {
        double b;
        Vector<double>().householderVector(b);
      },
      "void Vector<T>::houseHolderVector(...)", "This vector is empty.");
}

TEST(VectorGeometry, SizeErrors) {
  const Vector<int> two{1, 2};
  const Vector<int> three{1, 2, 3};
  const char* different = "The two vectors have different sizes";
  expectError<SizeError>([&] { two.scalarProduct(three); },
                         "T Vector<T>::scalarProduct(const Vector&) const", different);
  expectError<SizeError>([&] { two.sdistance(three); },
                         "T Vector<T>::sdistance(const Vector&) const", different);
  // The error raised by distance comes from sdistance, so distance is computed through it.
  expectError<SizeError>(
      [&] {
        Vector<char>{1, 2}.distance(Vector<char>{1});
      },
      "T Vector<T>::sdistance(const Vector&) const", different);
  // angle reaches the size check through scalarProduct.
  expectError<SizeError>(
      [&] {
        Vector<double>{1, 2}.angle(Vector<double>{1});
      },
      "T Vector<T>::scalarProduct(const Vector&) const", different);
  // The check is made with the size-3 vector on either side.
  for (const auto& pair : {std::make_pair(two, three), std::make_pair(three, two)}) {
    expectError<SizeError>([&] { pair.first.vectorProduct(pair.second); },
                           "Vector vectorProduct(const Vector&) const",
                           "At least one vector have a size different from 3");
  }
}

TEST(VectorGeometry, ClosestAxis) {
  // The index of the largest absolute value, with ties going to the first: 3 and -3 tie, and index
  // 1 wins.
  EXPECT_EQ((Vector<int>{1, -3, 3}.closestAxis()), 1);
  EXPECT_EQ(Vector<int>{-5}.closestAxis(), 0);
  // Both the empty and the all-zero vector give axis 0.
  EXPECT_EQ(Vector<int>().closestAxis(), 0);
  EXPECT_EQ((Vector<int>{0, 0, 0}.closestAxis()), 0);
  // -128 and INT_MIN still count as the largest magnitudes.
  EXPECT_EQ((Vector<char>{100, -128, 50}.closestAxis()), 1);
  EXPECT_EQ((Vector<int>{5, INT_MIN}.closestAxis()), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is passed over unless it comes first, the same rule as min and max.
  EXPECT_EQ((Vector<double>{1, nan, -2}.closestAxis()), 2);
  EXPECT_EQ((Vector<double>{nan, 5}.closestAxis()), 0);
  EXPECT_EQ((Vector<bool>{false, true, true}.closestAxis()), 1);
  EXPECT_EQ((Vector<unsigned int>{1, UINT_MAX}.closestAxis()), 1);
}

TEST(VectorGeometry, OuterProductIsARealMatrix) {
  // Entry (i, j) is x[i] * y[j]: the row for 2 is {6, 8, 10}.
  const Matrix<int> m = Vector<int>{1, 2}.outerProduct(Vector<int>{3, 4, 5});
  ASSERT_EQ(m.getSize1(), 2);
  ASSERT_EQ(m.getSize2(), 3);
  EXPECT_EQ(elements(m[0]), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(elements(m[1]), (std::vector<int>{6, 8, 10}));
  // An empty left factor gives zero rows but keeps the column count of the right factor.
  const Matrix<int> noRows = Vector<int>().outerProduct(Vector<int>{1, 2, 3});
  EXPECT_EQ(noRows.getSize1(), 0);
  EXPECT_EQ(noRows.getSize2(), 3);
  const Matrix<bool> flags = Vector<bool>{true, false}.outerProduct(Vector<bool>{true});
  EXPECT_TRUE(flags(0, 0));
  EXPECT_FALSE(flags(1, 0));
}

TEST(VectorGeometry, CharComputesWhereOtherIntegersAreRefused) {
  // 3^2 + 4^2 = 25, and the root is taken in integer arithmetic to give 5.
  EXPECT_EQ((Vector<char>{0, 0}.distance(Vector<char>{3, 4})), 5);
  // The squared distance 144 does not fit in char and comes out negative, which raises MathError
  // instead of taking a root.
  expectError<MathError>([] { Vector<char>{0}.distance(Vector<char>{12}); },
                         "T Vector<T>::distance(const Vector&) const", "Negative squared distance");
  expectError<TypeError>([] { Vector<unsigned char>().distance(Vector<unsigned char>{1}); },
                         "unsigned char Vector<unsigned char>::distance(const Vector&) const",
                         "Method not available for type 'unsigned char'");
  // angle is refused through norm, which raises TypeError for int and for char alike.
  expectError<TypeError>([] { Vector<int>{1}.angle(Vector<int>{1}); },
                         "int Vector<int>::norm() const", "Method not available for type 'int'");
  expectError<TypeError>([] { Vector<char>{1}.angle(Vector<char>{1}); },
                         "char Vector<char>::norm() const", "Method not available for type 'char'");

  Vector<char> x{3, 4};
  char beta = 0;
  x.householderVector(beta);
  // sigma 16, mu 5, h = -16 / 8 = -2: the double case in integer arithmetic.
  EXPECT_EQ(elements(x), (std::vector<char>{1, -2}));
  // beta = 2*4/(16+4) truncates to 0 in integer division.
  EXPECT_EQ(beta, 0);
  Vector<char> negative{-3, 0};
  negative.householderVector(beta);
  EXPECT_EQ(elements(negative), (std::vector<char>{1, 0}));
  // The zero tail with a negative first entry gives v = {1, 0} and beta = 2, as in the floating
  // cases.
  EXPECT_EQ(beta, 2);
  // x0 = 1, sigma = 1: mu = 1, h = -1 / 2 = 0, a zero divisor.
  Vector<char> degenerate{1, 1};
  expectError<MathError>([&] { degenerate.householderVector(beta); },
                         "void Vector<T>::houseHolderVector(...)",
                         "Zero divisor in integer arithmetic");
  // The vector keeps its values when the zero divisor is found.
  EXPECT_EQ(elements(degenerate), (std::vector<char>{1, 1}));
  // -128 with sigma 1: mu, the root of 16385 truncated, is 128 and wraps
  // to -128, so h = x0 - mu is 0.
  Vector<char> extreme{-128, 1};
  expectError<MathError>([&] { extreme.householderVector(beta); },
                         "void Vector<T>::houseHolderVector(...)",
                         "Zero divisor in integer arithmetic");

  Vector<int> refused{1, 2};
  Vector<int> target;
  int intBeta = 0;
  expectError<TypeError>([&] { refused.householderVector(target, intBeta); },
                         "void Vector<int>::houseHolderVector(...)",
                         "Method not available for type 'int'");
  // The target already holds a copy of the input when the int refusal comes.
  EXPECT_EQ(elements(target), (std::vector<int>{1, 2}));
}

TEST(VectorGeometry, BoolGeometry) {
  const Vector<bool> a{true, false, false};
  const Vector<bool> b{false, true, false};
  // Products are ands and sums are ors: disjoint flags give false.
  EXPECT_FALSE(a.scalarProduct(b));
  EXPECT_TRUE(a.scalarProduct(a));
  EXPECT_TRUE(a.norm());
  EXPECT_TRUE(a.sdistance(b));
  EXPECT_TRUE(a.distance(b));
  EXPECT_FALSE(a.distance(a));
  EXPECT_TRUE(a.angle(b));
  EXPECT_FALSE(a.angle(a));
  // The zero vector makes the norm in the divisor false, which raises MathError.
  expectError<MathError>(
      [&] {
        a.angle(Vector<bool>{false, false, false});
      },
      "T Vector<T>::angle(const Vector&) const", "Zero divisor in integer arithmetic");
  EXPECT_EQ(elements(a.vectorProduct(b)), (std::vector<bool>{false, false, true}));
  Vector<bool> n{false, true};
  n.normalize();
  EXPECT_EQ(elements(n), (std::vector<bool>{false, true}));
  Vector<bool> h{false, true};
  bool beta = false;
  h.householderVector(beta);
  // With first entry false and tail {true}, v becomes {true, true} and beta true.
  EXPECT_EQ(elements(h), (std::vector<bool>{true, true}));
  EXPECT_TRUE(beta);
  Vector<bool> zeroDivisor{true, true};
  // {true, true} gives a zero divisor, the bool case of degenerate above.
  EXPECT_THROW(zeroDivisor.householderVector(beta), MathError);
}

}  // namespace
