/*
 * Tests Polynomial<T> for each floating element type against oracles that do not use the class's
 * own tables. termsInOrder enumerates exponent tuples by brute force and sorts them, which fixes
 * the index each term must get, and bruteForceValue sums monomials in long double to check eval.
 * The helpers that build polynomials call setCoeff in that same term order, and coefficients()
 * reads them back in it, so whole coefficient lists can be compared. oneToSix is the fixed example
 * shared by the shape, evaluation, derivative, arithmetic, copy, inner product and cloning cases.
 */
#include "numeric/polynomial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

using Tuple = std::vector<int>;

// Every exponent tuple of n entries with a sum of at most d, in decreasing
// lexicographic order: the term order, found by brute force over [0, d]^n
// and a sort, independently of the polynomial's tables.
std::vector<Tuple> termsInOrder(int d, int n) {
  std::vector<Tuple> terms;
  Tuple e(n, 0);
  while (true) {
    int sum = 0;
    for (int v : e) sum += v;
    if (sum <= d) terms.push_back(e);
    // Odometer step: trailing entries already at d wrap to 0 and carry left, so (0,2) with d 2
    // becomes (1,0); once every entry was d, k falls to -1 and the loop ends after (d+1)^n tuples.
    int k = n - 1;
    while (k >= 0 && e[k] == d) e[k--] = 0;
    if (k < 0) break;
    ++e[k];
  }
  // For d 2, n 2 this yields (2,0), (1,1), (1,0), (0,2), (0,1), (0,0), which locate must number 0
  // to 5.
  std::sort(terms.begin(), terms.end(), std::greater<Tuple>());
  return terms;
}

// Σ c_t Π x_i^e_i over the terms, in long double.
template <class T>
long double bruteForceValue(const std::vector<Tuple>& terms, const std::vector<T>& coeffs,
                            const Vector<T>& x) {
  long double value = 0;
  for (std::size_t t = 0; t < terms.size(); ++t) {
    long double monomial = coeffs[t];
    for (std::size_t i = 0; i < terms[t].size(); ++i)
      monomial *= std::pow((long double)x[int(i)], terms[t][i]);
    value += monomial;
  }
  return value;
}

// A polynomial with coefficients drawn in [-1, 1], returned with them.
template <class T>
Polynomial<T> randomPolynomial(int d, int n, std::mt19937& random, std::vector<T>& coeffs) {
  std::uniform_real_distribution<double> draw(-1.0, 1.0);
  Polynomial<T> p(d, n);
  // coeffs[t] pairs with termsInOrder(d, n)[t], which is what bruteForceValue and the derivative
  // oracle index by.
  coeffs.clear();
  for (const Tuple& e : termsInOrder(d, n)) {
    coeffs.push_back(T(draw(random)));
    p.setCoeff(e.data(), coeffs.back());
  }
  return p;
}

template <class T>
Vector<T> randomPoint(int n, std::mt19937& random) {
  std::uniform_real_distribution<double> draw(-2.0, 2.0);
  Vector<T> x(static_cast<unsigned int>(n));
  for (int i = 0; i < n; ++i) x[i] = T(draw(random));
  return x;
}

// The coefficients 1 .. 6 in term order for degree 2 and dimension 2:
// x0² + 2 x0 x1 + 3 x0 + 4 x1² + 5 x1 + 6.
template <class T>
Polynomial<T> oneToSix() {
  Polynomial<T> p(2, 2);
  const std::vector<Tuple> terms = termsInOrder(2, 2);
  // At (2, 3) this is 4 + 12 + 6 + 36 + 15 + 6 = 79, the value several tests expect.
  for (int t = 0; t < 6; ++t) p.setCoeff(terms[t].data(), T(t + 1));
  return p;
}

template <class T>
std::vector<T> coefficients(const Polynomial<T>& p) {
  std::vector<T> c;
  // Reading through getCoeff in term order keeps comparisons independent of how the class stores
  // its coefficients.
  for (const Tuple& e : termsInOrder(p.getDegree(), p.getDimension()))
    c.push_back(p.getCoeff(e.data()));
  return c;
}

template <class T>
class PolynomialTest : public ::testing::Test {};
TYPED_TEST_SUITE(PolynomialTest, FloatingElementTypes);

TYPED_TEST(PolynomialTest, NumTerms) {
  const struct {
    int degree, dimension, terms;
  } cases[] = {{2, 2, 6}, {2, 3, 10}, {3, 1, 4}, {1, 3, 4},  {0, 1, 1},
               {0, 7, 1}, {3, 0, 0},  {0, 0, 0}, {5, 4, 126}};
  // For dimension 1 or more the count is (d + n choose n): (2,2) gives 6 and (5,4) gives 126;
  // dimension 0 gives 0 terms whatever the degree.
  for (const auto& c : cases) {
    EXPECT_EQ(Polynomial<TypeParam>(c.degree, c.dimension).numTerms(), c.terms)
        << c.degree << ' ' << c.dimension;
  }
}

TYPED_TEST(PolynomialTest, LocateFollowsTheTermOrder) {
  for (int d = 0; d <= 4; ++d) {
    for (int n = 1; n <= 4; ++n) {
      const Polynomial<TypeParam> p(d, n);
      const std::vector<Tuple> terms = termsInOrder(d, n);
      ASSERT_EQ(p.numTerms(), static_cast<int>(terms.size()));
      for (std::size_t t = 0; t < terms.size(); ++t) {
        ASSERT_EQ(p.locate(terms[t].data()), static_cast<int>(t)) << "d " << d << " n " << n;
      }
    }
  }
}

TYPED_TEST(PolynomialTest, LocateText) {
  const Polynomial<TypeParam> p(2, 2);
  // The expected terms show the parsing rules: empty fields are skipped, fields beyond the
  // dimension are ignored ("1,1,7" is term 1), a leading space is accepted and trailing text after
  // a number is ignored ("0,1x" is (0,1), term 4).
  const struct {
    const char* text;
    int term;
  } cases[] = {{"1,1", 1},   {"0,0", 5},   {"2,0", 0},  {"2,,0", 0},
               {",2,0,", 0}, {"1,1,7", 1}, {"1, 0", 2}, {"0,1x", 4}};
  for (const auto& c : cases) EXPECT_EQ(p.locate(std::string(c.text)), c.term) << c.text;
  const Polynomial<TypeParam> q(2, 3);
  EXPECT_EQ(q.locate(std::string("2,0,0")), 0);
  // Degree 2, dimension 3 order: (2,0,0), (1,1,0), (1,0,1), (1,0,0), (0,2,0), (0,1,1), (0,1,0),
  // then (0,0,2) at index 7.
  EXPECT_EQ(q.locate(std::string("0,0,2")), 7);
}

TYPED_TEST(PolynomialTest, InvalidTuplesAreRefused) {
  using T = TypeParam;
  Polynomial<T> p(2, 2);
  const Tuple negative{-1, 1};
  // One entry below 0, and one tuple summing to 3, above the degree 2.
  const Tuple tooHigh{2, 1};
  for (const Tuple& e : {negative, tooHigh}) {
    expectErrorWhat<ValueError>([&] { p.locate(e.data()); }, "Invalid exponent tuple");
    expectErrorWhat<ValueError>([&] { p.setCoeff(e.data(), T(1)); }, "Invalid exponent tuple");
    expectErrorWhat<ValueError>([&] { p.getCoeff(e.data()); }, "Invalid exponent tuple");
  }
  // Too few fields, negative or too large entries, and numbers beyond the int range are all
  // refused the same way.
  for (const char* text :
       {"1", "", ",,", "-1,0", "3,0", "1,2", "99999999999,0", "0,-99999999999"}) {
    expectErrorWhat<ValueError>([&] { p.locate(std::string(text)); }, "Invalid exponent tuple");
    expectErrorWhat<ValueError>([&] { p.setCoeff(std::string(text), T(1)); },
                                "Invalid exponent tuple");
  }
  // None of the refused calls left a coefficient behind.
  EXPECT_EQ(coefficients(p), std::vector<T>(6, T(0)));
}

TYPED_TEST(PolynomialTest, DimensionZeroIsAnEmptyPlaceholder) {
  using T = TypeParam;
  Polynomial<T> p(2, 0);
  EXPECT_EQ(p.numTerms(), 0);
  // With no terms, locate still returns 0 for text, yet getCoeff and setCoeff below refuse every
  // tuple.
  EXPECT_EQ(p.locate(std::string("1")), 0);
  EXPECT_EQ(p.eval(Vector<T>()), T(0));
  const int none[1] = {0};
  EXPECT_THROW(p.getCoeff(none), ValueError);
  EXPECT_THROW(p.setCoeff(std::string(""), T(1)), ValueError);
  EXPECT_THROW(p.derivative(0), RangeError);
  std::ostringstream out;
  p.print("", out);
  // The title is "Polynomial " when the name is empty, and the coefficient list is empty.
  EXPECT_EQ(out.str(), "Polynomial \n  Dimension 0\n  Degree    2\n  Terms     0\n  Coeffs    \n");
  p.reset(1, 1);
  EXPECT_EQ(p.numTerms(), 2);
}

TYPED_TEST(PolynomialTest, BadShapesAreRefusedWithoutChange) {
  using T = TypeParam;
  expectErrorWhat<ValueError>([] { Polynomial<T>(-1, 2); }, "Negative degree or dimension");
  expectErrorWhat<ValueError>([] { Polynomial<T>(2, -1); }, "Negative degree or dimension");
  // (3000,3) needs 3003·3002·3001/6, about 4.5e9 terms, beyond INT_MAX.
  expectErrorWhat<RangeError>([] { Polynomial<T>(INT_MAX, 2); }, "Too many terms");
  expectErrorWhat<RangeError>([] { Polynomial<T>(3000, 3); }, "Too many terms");
  Polynomial<T> p = oneToSix<T>();
  expectErrorWhat<ValueError>([&] { p.reset(2, -3); }, "Negative degree or dimension");
  expectErrorWhat<RangeError>([&] { p.setDegree(INT_MAX); }, "Too many terms");
  expectErrorWhat<ValueError>([&] { p.setDimension(-1); }, "Negative degree or dimension");
  // Each refused reset or setter keeps the shape and the coefficients: eval still gives 79.
  EXPECT_EQ(p.getDegree(), 2);
  EXPECT_EQ(p.getDimension(), 2);
  EXPECT_EQ(p.eval({T(2), T(3)}), T(79));
}

TYPED_TEST(PolynomialTest, ResetAndSettersLeaveTheZeroPolynomial) {
  using T = TypeParam;
  Polynomial<T> p = oneToSix<T>();
  // Even a reset to the same shape clears every coefficient, as do setDegree and setDimension
  // below.
  p.reset(2, 2);
  EXPECT_EQ(coefficients(p), std::vector<T>(6, T(0)));
  p = oneToSix<T>();
  p.setDegree(2);
  EXPECT_EQ(coefficients(p), std::vector<T>(6, T(0)));
  p = oneToSix<T>();
  p.setDimension(3);
  // Growing the dimension to 3 gives (5 choose 3) = 10 zero terms.
  EXPECT_EQ(p.numTerms(), 10);
  EXPECT_EQ(coefficients(p), std::vector<T>(10, T(0)));
  p.setDegree(1);
  EXPECT_EQ(p.numTerms(), 4);
  EXPECT_EQ(p.eval({T(5), T(6), T(7)}), T(0));
}

TYPED_TEST(PolynomialTest, EvalKnownPolynomial) {
  using T = TypeParam;
  const Polynomial<T> p = oneToSix<T>();
  EXPECT_EQ(p.eval({T(2), T(3)}), T(79));
  // Coordinates beyond the dimension are ignored; fewer than the dimension raise SizeError.
  EXPECT_EQ(p.eval({T(2), T(3), T(100)}), T(79));
  EXPECT_EQ(p.eval({T(0), T(0)}), T(6));
  expectErrorWhat<SizeError>([&] { p.eval({T(2)}); },
                             "Point has fewer coordinates than the dimension");
}

TYPED_TEST(PolynomialTest, EvalMatchesTheSumOfMonomials) {
  using T = TypeParam;
  std::mt19937 random(20240611);
  const T tolerance = 100 * std::numeric_limits<T>::epsilon();
  for (const auto& [d, n] :
       std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {4, 1}, {2, 2}, {3, 3}, {1, 4}, {4, 3}}) {
    std::vector<T> coeffs;
    const Polynomial<T> p = randomPolynomial<T>(d, n, random, coeffs);
    const std::vector<Tuple> terms = termsInOrder(d, n);
    for (int i = 0; i < 10; ++i) {
      const Vector<T> x = randomPoint<T>(n, random);
      const long double expected = bruteForceValue(terms, coeffs, x);
      // The tolerance is relative, scaled by 1 + |expected|, with headroom of 16 for the rounding
      // over many terms.
      EXPECT_NEAR(double(p.eval(x)), double(expected),
                  double(tolerance * (1 + std::fabs(expected)) * 16))
          << "d " << d << " n " << n;
    }
  }
}

TYPED_TEST(PolynomialTest, DerivativeOfKnownPolynomial) {
  using T = TypeParam;
  const Polynomial<T> p = oneToSix<T>();
  const Polynomial<T> dx0 = p.derivative(0);
  const Polynomial<T> dx1 = p.derivative(1);
  EXPECT_EQ(dx0.getDegree(), 1);
  EXPECT_EQ(dx0.getDimension(), 2);
  // d/dx0 of oneToSix is 2 x0 + 2 x1 + 3 and d/dx1 is 2 x0 + 8 x1 + 5; the degree drops to 1,
  // whose order is (1,0), (0,1), (0,0).
  EXPECT_EQ(coefficients(dx0), (std::vector<T>{2, 2, 3}));
  EXPECT_EQ(coefficients(dx1), (std::vector<T>{2, 8, 5}));
  for (int i : {2, -1})
    expectErrorWhat<RangeError>([&] { p.derivative(i); }, "Index of derivation out of range");
}

TYPED_TEST(PolynomialTest, DerivativeOfAConstantIsZero) {
  using T = TypeParam;
  Polynomial<T> p(0, 3);
  p.setCoeff(std::string("0,0,0"), T(4));
  const Polynomial<T> d = p.derivative(2);
  // The degree stays 0 instead of dropping to -1, leaving one zero coefficient.
  EXPECT_EQ(d.getDegree(), 0);
  EXPECT_EQ(d.getDimension(), 3);
  EXPECT_EQ(coefficients(d), std::vector<T>{0});
}

TYPED_TEST(PolynomialTest, DerivativeMatchesTermByTermRule) {
  // Oracle: the term e with coefficient c contributes e_i c to the term
  // e - unit_i of degree d - 1.
  using T = TypeParam;
  std::mt19937 random(77);
  for (const auto& [d, n] :
       std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {2, 2}, {3, 3}, {4, 2}, {2, 4}}) {
    std::vector<T> coeffs;
    const Polynomial<T> p = randomPolynomial<T>(d, n, random, coeffs);
    const std::vector<Tuple> terms = termsInOrder(d, n);
    for (int i = 0; i < n; ++i) {
      Polynomial<T> expected(d - 1, n);
      for (std::size_t t = 0; t < terms.size(); ++t) {
        // A term without x_i vanishes; each other term lowers to its own tuple, so setCoeff never
        // overwrites an earlier contribution.
        if (terms[t][i] == 0) continue;
        Tuple lowered = terms[t];
        --lowered[i];
        expected.setCoeff(lowered.data(), T(terms[t][i]) * coeffs[t]);
      }
      EXPECT_EQ(coefficients(p.derivative(i)), coefficients(expected))
          << "d " << d << " n " << n << " i " << i;
    }
  }
}

TYPED_TEST(PolynomialTest, ArithmeticOnCoefficients) {
  using T = TypeParam;
  const Polynomial<T> p = oneToSix<T>();
  Polynomial<T> q(2, 2);
  q.setCoeff(std::string("1,0"), T(10));
  q.setCoeff(std::string("0,0"), T(-6));
  // q adds 10 x0 and -6, so the x0 coefficient becomes 13 and the constant 0.
  EXPECT_EQ(coefficients(p + q), (std::vector<T>{1, 2, 13, 4, 5, 0}));
  EXPECT_EQ(coefficients(p - q), (std::vector<T>{1, 2, -7, 4, 5, 12}));
  EXPECT_EQ(coefficients(p * T(2)), (std::vector<T>{2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(coefficients(p / T(2)), (std::vector<T>{0.5, 1, 1.5, 2, 2.5, 3}));
  Polynomial<T> r = p;
  // Adding a polynomial to itself doubles it.
  r += r;
  EXPECT_EQ(coefficients(r), coefficients(p * T(2)));
  r -= p;
  r *= T(3);
  r /= T(3);
  EXPECT_EQ(coefficients(r), coefficients(p));
}

TYPED_TEST(PolynomialTest, ArithmeticRefusesOtherShapesWithoutChange) {
  using T = TypeParam;
  Polynomial<T> p = oneToSix<T>();
  const Polynomial<T> degree3(3, 2);
  const Polynomial<T> dimension3(2, 3);
  const Polynomial<T> both(3, 3);
  expectErrorWhat<SizeError>([&] { p += degree3; }, "Degree mismatch");
  // When degree and dimension both differ, the degree mismatch is the one reported.
  expectErrorWhat<SizeError>([&] { p += both; }, "Degree mismatch");
  expectErrorWhat<SizeError>([&] { p += dimension3; }, "Dimension mismatch");
  expectErrorWhat<SizeError>([&] { p -= degree3; }, "Degree mismatch");
  expectErrorWhat<SizeError>([&] { p -= dimension3; }, "Dimension mismatch");
  expectErrorWhat<SizeError>([&] { p + degree3; }, "Degree mismatch");
  expectErrorWhat<SizeError>([&] { p - dimension3; }, "Dimension mismatch");
  try {
    p - both;
  } catch (const SizeError& e) {
    // getWhere names the non-compound operator that threw.
    EXPECT_EQ(e.getWhere(), "Polynomial<T> Polynomial<T>::operator-(const Polynomial&) const");
  }
  // Every refused compound operation left p as it was.
  EXPECT_EQ(coefficients(p), (std::vector<T>{1, 2, 3, 4, 5, 6}));
}

TYPED_TEST(PolynomialTest, CopiesAreIndependent) {
  using T = TypeParam;
  Polynomial<T> p = oneToSix<T>();
  Polynomial<T> copy(p);
  Polynomial<T> assigned(1, 4);
  assigned = p;
  const Vector<T> x{T(2), T(3)};
  EXPECT_EQ(copy.eval(x), T(79));
  EXPECT_EQ(assigned.eval(x), T(79));
  EXPECT_EQ(assigned.numTerms(), 6);
  // Dropping the constant 6 lowers the copy's value to 73 and leaves p at 79.
  copy.setCoeff(std::string("0,0"), T(0));
  EXPECT_EQ(p.eval(x), T(79));
  EXPECT_EQ(copy.eval(x), T(73));
  Polynomial<T>& self = p;
  // Self-assignment through a reference must keep the coefficients.
  p = self;
  EXPECT_EQ(coefficients(p), (std::vector<T>{1, 2, 3, 4, 5, 6}));
}

TYPED_TEST(PolynomialTest, InnerProduct) {
  using T = TypeParam;
  const Polynomial<T> p = oneToSix<T>();
  Polynomial<T> x1(1, 2);
  x1.setCoeff(std::string("0,1"), T(1));
  const std::vector<Vector<T>> points{{T(2), T(3)}, {T(0), T(0)}, {T(1), T(-1)}};
  // An empty point list gives an inner product of 0.
  EXPECT_EQ(p.innerProduct(p, {}), T(0));
  // p is 79, 6 and 7 at the points.
  EXPECT_EQ(p.innerProduct(p, points), T(79 * 79 + 36 + 49));
  // x1 is 3, 0 and -1 at the points, and p is 79, 6 and 7 there.
  EXPECT_EQ(p.innerProduct(x1, points), T(79 * 3 + 0 - 7));
  // Symmetric even though the two polynomials have different degrees.
  EXPECT_EQ(x1.innerProduct(p, points), p.innerProduct(x1, points));
}

TYPED_TEST(PolynomialTest, Print) {
  using T = TypeParam;
  Polynomial<T> p(1, 1);
  p.setCoeff(std::string("1"), T(2));
  p.setCoeff(std::string("0"), T(5));
  std::ostringstream unnamed;
  // Coefficients print in term order, x0 first, each followed by a space.
  p.print("", unnamed);
  EXPECT_EQ(unnamed.str(),
            "Polynomial \n  Dimension 1\n  Degree    1\n  Terms     2\n  Coeffs    2 5 \n");
  std::ostringstream named;
  // Scaling by 0.25 is exact in binary, so the printed 0.5 and 1.25 are exact.
  p *= T(0.25);
  p.print("calibration", named);
  EXPECT_EQ(named.str(),
            "calibration\n  Dimension 1\n  Degree    1\n  Terms     2\n  Coeffs    0.5 1.25 \n");
}

TEST(PolynomialPrint, FloatPrintsThroughDouble) {
  Polynomial<float> p(0, 1);
  p.setCoeff(std::string("0"), 0.1f);
  std::ostringstream out;
  // At 12 significant digits the float nearest 0.1 shows as 0.10000000149, so the value is printed
  // at the stream's precision rather than rounded to float digits.
  out.precision(12);
  p.print("p", out);
  EXPECT_NE(out.str().find("0.10000000149 "), std::string::npos) << out.str();
}

}  // namespace
