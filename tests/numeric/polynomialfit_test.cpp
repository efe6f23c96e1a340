/*
 * Tests least-squares fitting with Polynomial<T>. buildBasis lists the monomials of a degree and
 * dimension, gramSchmidt orthogonalises them over the sample points and drops near-dependent ones
 * with a warning on std::cerr, and approximate projects sample values onto the orthogonal basis,
 * either in one call from points, values and a degree or from a basis built beforehand. The fit
 * helper captures std::cerr so tests can compare the exact text that discardWarning rebuilds.
 * Cases cover exact and least-squares fits, orthogonality, the normal equations, how the discard
 * tolerance scales, reuse of one basis, and refusal of bad input that must leave outputs
 * untouched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/sizeerror.h"
#include "numeric/polynomial.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

template <class T>
using Points = std::vector<Vector<T>>;

// The points x, each a one-element vector.
template <class T>
Points<T> line(std::initializer_list<double> xs) {
  Points<T> points;
  for (double x : xs) points.push_back({T(x)});
  return points;
}

template <class T>
Vector<T> values(std::initializer_list<double> ys) {
  Vector<T> v(static_cast<unsigned int>(ys.size()));
  int j = 0;
  for (double y : ys) v[j++] = T(y);
  return v;
}

// Fits and returns the polynomial with what the fit wrote on std::cerr.
template <class T>
Polynomial<T> fit(const Points<T>& points, const Vector<T>& ys, int degree, std::string& warning) {
  // An empty placeholder: approximate replaces its shape with the fitted degree, which the cases
  // check.
  Polynomial<T> p(0, 0);
  ::testing::internal::CaptureStderr();
  p.approximate(points, ys, degree);
  warning = ::testing::internal::GetCapturedStderr();
  return p;
}

template <class T>
std::string discardWarning(int count, int basisSize) {
  std::ostringstream text;
  text << "Polynomial<T>::gramSchmidt(...): warning: " << count << " polynomial(s) discarded.\n"
       << "epsilon = " << Vector<T>::epsilon() * T(basisSize) << "\n";
  return text.str();
}

template <class T>
T tolerance() {
  return std::is_same_v<T, float> ? T(2e-5) : T(1e-10);
}

template <class T>
class PolynomialFit : public ::testing::Test {};
TYPED_TEST_SUITE(PolynomialFit, FloatingElementTypes);

TYPED_TEST(PolynomialFit, BuildBasisListsTheMonomialsConstantFirst) {
  using T = TypeParam;
  // The vector starts with three unrelated entries; buildBasis replaces its contents, leaving 6
  // and later none.
  std::vector<Polynomial<T>> basis(3, Polynomial<T>(1, 1));
  Polynomial<T>::buildBasis(2, 2, basis);
  ASSERT_EQ(basis.size(), 6u);
  const Vector<T> x{T(3), T(5)};
  // 1, x1, x1², x0, x0 x1, x0² at (3, 5).
  const T expected[] = {1, 5, 25, 3, 15, 9};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(basis[k].getDegree(), 2);
    EXPECT_EQ(basis[k].getDimension(), 2);
    EXPECT_EQ(basis[k].eval(x), expected[k]) << k;
  }
  // Dimension 0 gives an empty basis.
  Polynomial<T>::buildBasis(3, 0, basis);
  EXPECT_TRUE(basis.empty());
}

TYPED_TEST(PolynomialFit, OneVariableFits) {
  using T = TypeParam;
  // Coefficients from the highest power down to the constant; a warning
  // of 0 discarded polynomials means that none is written.
  const struct {
    const char* name;
    std::initializer_list<double> xs, ys;
    int degree;
    std::vector<double> coefficients;
    int discarded;
  } cases[] = {{"exact line", {0, 1, 2}, {1, 3, 5}, 1, {2, 1}, 0},
               {"least-squares line", {0, 1, 2}, {0, 1, 1}, 1, {0.5, 1.0 / 6}, 0},
               {"x² and x³ vanish on two points", {0, 1}, {1, 3}, 3, {0, 0, 2, 1}, 2},
               {"equal points give the mean", {2, 2, 2}, {1, 2, 6}, 2, {0, 0, 3}, 2}};
  // Least-squares line through (0,0), (1,1), (2,1): slope Σ(x - 1)(y - 2/3) / Σ(x - 1)² = 1/2,
  // intercept 2/3 - 1/2 = 1/6. On the points 0 and 1, x² and x³ equal x, so two are discarded; at
  // a single repeated x every power is a multiple of 1, leaving the mean (1 + 2 + 6) / 3 = 3.
  for (const auto& c : cases) {
    std::string warning;
    const Polynomial<T> p = fit(line<T>(c.xs), values<T>(c.ys), c.degree, warning);
    EXPECT_EQ(warning, c.discarded == 0 ? "" : discardWarning<T>(c.discarded, c.degree + 1))
        << c.name;
    ASSERT_EQ(p.getDegree(), c.degree) << c.name;
    for (int e = c.degree; e >= 0; --e) {
      // A one-variable exponent tuple is a single int, so its address serves as the tuple.
      EXPECT_NEAR(p.getCoeff(&e), T(c.coefficients[c.degree - e]), tolerance<T>())
          << c.name << " x^" << e;
    }
  }
}

TYPED_TEST(PolynomialFit, RecoversAPolynomialOfTwoVariables) {
  using T = TypeParam;
  const Points<T> points{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
  Vector<T> ys(6);
  // Values of x0 + 2 x1 + 1, so the quadratic fit must give zero second-degree coefficients.
  for (int j = 0; j < 6; ++j) ys[j] = points[j][0] + 2 * points[j][1] + 1;
  std::string warning;
  const Polynomial<T> p = fit(points, ys, 2, warning);
  EXPECT_EQ(warning, "");
  const struct {
    const char* term;
    T coefficient;
  } expected[] = {{"2,0", 0}, {"1,1", 0}, {"1,0", 1}, {"0,2", 0}, {"0,1", 2}, {"0,0", 1}};
  for (const auto& e : expected)
    EXPECT_NEAR(p.getCoeff(std::string(e.term)), e.coefficient, 10 * tolerance<T>()) << e.term;
}

TYPED_TEST(PolynomialFit, OrthogonalBasisKeepsItsSizeAndIsOrthogonal) {
  using T = TypeParam;
  std::mt19937 random(4242);
  std::uniform_real_distribution<double> draw(-1.0, 1.0);
  Points<T> points;
  for (int j = 0; j < 30; ++j)
    points.push_back({T(draw(random)), T(draw(random)), T(draw(random))});
  std::vector<Polynomial<T>> basis, orthogonal;
  // Degree 3 in 3 variables gives (6 choose 3) = 20 monomials against 30 points, so none should be
  // discarded.
  Polynomial<T>::buildBasis(3, 3, basis);
  ::testing::internal::CaptureStderr();
  Polynomial<T>::gramSchmidt(basis, points, orthogonal);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(orthogonal.size(), basis.size());
  for (std::size_t k = 0; k < orthogonal.size(); ++k) {
    const T normK = orthogonal[k].innerProduct(orthogonal[k], points);
    for (std::size_t l = 0; l < k; ++l) {
      const T normL = orthogonal[l].innerProduct(orthogonal[l], points);
      // Dividing by both norms makes the check a cosine, independent of how large each orthogonal
      // polynomial is.
      const T cosine = orthogonal[k].innerProduct(orthogonal[l], points) / std::sqrt(normK * normL);
      EXPECT_NEAR(cosine, T(0), 50 * tolerance<T>()) << k << ' ' << l;
    }
  }
}

TEST(PolynomialFitDouble, ResidualIsOrthogonalToEveryMonomial) {
  // The normal equations of least squares: Σ (y_j - p(x_j)) m(x_j) = 0 for
  // every monomial m of the degree.
  std::mt19937 random(99);
  std::uniform_real_distribution<double> draw(-3.0, 3.0);
  Points<double> points;
  Vector<double> ys(200);
  for (int j = 0; j < 200; ++j) {
    points.push_back({draw(random), draw(random), draw(random)});
    // The target is not a polynomial, so the residual itself is not zero and only its
    // orthogonality is tested.
    ys[j] = std::sin(points[j][0]) * std::exp(0.3 * points[j][1]) + points[j][2];
  }
  std::string warning;
  const Polynomial<double> p = fit(points, ys, 3, warning);
  EXPECT_EQ(warning, "");
  std::vector<Polynomial<double>> monomials;
  Polynomial<double>::buildBasis(3, 3, monomials);
  for (const Polynomial<double>& m : monomials) {
    double residual = 0, scale = 0;
    for (int j = 0; j < 200; ++j) {
      const double mj = m.eval(points[j]);
      residual += (ys[j] - p.eval(points[j])) * mj;
      // The sum of absolute products is the scale that makes the residual a relative quantity.
      scale += std::fabs(ys[j] * mj);
    }
    EXPECT_NEAR(residual / scale, 0.0, 1e-10);
  }
}

TEST(PolynomialFitFloat, SmallCoordinatesKeepEveryDegree) {
  // Squared norms of about 1e-7 lie below an absolute tolerance of 3e-6.
  std::string warning;
  const Points<float> points = line<float>({0, 0.01, 0.02, 0.03, 0.04, 0.05});
  Vector<float> ys(6);
  for (int j = 0; j < 6; ++j) ys[j] = 1 + points[j][0] + 10 * points[j][0] * points[j][0];
  const Polynomial<float> p = fit(points, ys, 2, warning);
  // No warning: none of the small-norm monomials may be discarded at these coordinates.
  EXPECT_EQ(warning, "");
  EXPECT_NEAR(p.getCoeff(std::string("2")), 10.0f, 0.05f);
  EXPECT_NEAR(p.getCoeff(std::string("1")), 1.0f, 0.01f);
  EXPECT_NEAR(p.getCoeff(std::string("0")), 1.0f, 1e-4f);
}

TEST(PolynomialFitDouble, LargeCoordinatesDiscardTheRoundingResidue) {
  // Three points determine a quadratic: the cubic monomial only keeps
  // rounding residue, large in absolute terms next to x³ ~ 1e9.
  std::string warning;
  const Polynomial<double> p =
      fit(line<double>({1000, 1001, 1002}), values<double>({1, 4, 2}), 3, warning);
  // One of the four basis polynomials, the cubic, is discarded.
  EXPECT_EQ(warning, discardWarning<double>(1, 4));
  EXPECT_NEAR(p.eval({1000.0}), 1.0, 1e-6);
  EXPECT_NEAR(p.eval({1001.0}), 4.0, 1e-6);
  EXPECT_NEAR(p.eval({1002.0}), 2.0, 1e-6);
  // The discarded monomial contributes an exactly zero coefficient.
  EXPECT_EQ(p.getCoeff(std::string("3")), 0.0);
}

TYPED_TEST(PolynomialFit, OneBasisServesSeveralFits) {
  using T = TypeParam;
  const Points<T> points{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {3, 3}};
  std::vector<Polynomial<T>> basis, orthogonal;
  Polynomial<T>::buildBasis(1, 2, basis);
  // The orthogonal basis depends only on the points, so it is built once and serves both value
  // vectors.
  Polynomial<T>::gramSchmidt(basis, points, orthogonal);
  Vector<T> xs(7), ys(7);
  for (int j = 0; j < 7; ++j) {
    // xs is 3 x0 - 1 and ys is x1 + 2, both linear, so the fits give 14 and 9 at (5, 7).
    xs[j] = 3 * points[j][0] - 1;
    ys[j] = points[j][1] + 2;
  }
  Polynomial<T> px(0, 0), py(0, 0);
  px.approximate(orthogonal, points, xs);
  py.approximate(orthogonal, points, ys);
  EXPECT_NEAR(px.eval({T(5), T(7)}), T(14), 10 * tolerance<T>());
  EXPECT_NEAR(py.eval({T(5), T(7)}), T(9), 10 * tolerance<T>());
}

TYPED_TEST(PolynomialFit, GramSchmidtRefusesBadInputAndKeepsItsOutput) {
  using T = TypeParam;
  // out starts with one degree-1 polynomial; each refused call must leave it as it is.
  std::vector<Polynomial<T>> basis2, basis3, mixedDegree, out(1, Polynomial<T>(1, 1));
  Polynomial<T>::buildBasis(1, 2, basis2);
  Polynomial<T>::buildBasis(1, 3, basis3);
  mixedDegree = basis2;
  mixedDegree.push_back(Polynomial<T>(2, 2));
  std::vector<Polynomial<T>> mixedDimension = basis2;
  mixedDimension.push_back(Polynomial<T>(1, 3));
  const std::vector<Polynomial<T>> noBasis;
  const Points<T> noPoints;
  const Points<T> plane{{0, 0}, {1, 2}};
  const Points<T> ragged{{0, 0}, {1, 2, 3}};
  const struct {
    const char* name;
    const std::vector<Polynomial<T>>& basis;
    const Points<T>& points;
    const char* what;
  } cases[] = {{"mixed degrees", mixedDegree, plane, "Degree mismatch"},
               {"mixed dimensions", mixedDimension, plane, "Dimension mismatch"},
               {"points of lengths 2 and 3", basis2, ragged, "Size mismatch"},
               {"basis of dimension 3", basis3, plane, "Dimension mismatch"},
               {"empty basis", noBasis, plane, "Empty basis"},
               {"no points", basis2, noPoints, "No sample points"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // expectError checks both the reported location and the message.
    expectError<SizeError>([&] { Polynomial<T>::gramSchmidt(c.basis, c.points, out); },
                           "void Polynomial<T>::gramSchmidt(...)", c.what);
    ASSERT_EQ(out.size(), 1u) << c.name;
    EXPECT_EQ(out[0].getDegree(), 1) << c.name;
  }
}

TYPED_TEST(PolynomialFit, ApproximateRefusesBadInputAndKeepsThePolynomial) {
  using T = TypeParam;
  const Points<T> points = line<T>({0, 1, 2});
  std::vector<Polynomial<T>> basis, orthogonal;
  Polynomial<T>::buildBasis(2, 2, basis);
  Polynomial<T>::gramSchmidt(basis, Points<T>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}},
                             orthogonal);
  const std::vector<Polynomial<T>> noBasis;
  Polynomial<T> p(1, 1);
  p.setCoeff(std::string("1"), T(7));
  // "one value more" pairs two points with three values; "short point" gives one-coordinate points
  // to a basis of dimension 2.
  const struct {
    const char* name;
    const std::vector<Polynomial<T>>& basis;
    Points<T> points;
    Vector<T> values;
    const char* what;
  } cases[] = {{"one value more", orthogonal, Points<T>{{0, 0}, {1, 1}}, values<T>({1, 2, 3}),
                "Sizes of input vectors x and y differ."},
               {"empty basis", noBasis, points, values<T>({1, 2, 3}), "Empty basis"},
               {"no points", orthogonal, {}, Vector<T>(), "No sample points"},
               {"short point", orthogonal, points, values<T>({1, 2, 3}),
                "Point has fewer coordinates than the dimension"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectErrorWhat<SizeError>([&] { p.approximate(c.basis, c.points, c.values); }, c.what);
    EXPECT_EQ(p.getDegree(), 1) << c.name;
    EXPECT_EQ(p.getCoeff(std::string("1")), T(7)) << c.name;
  }
  // The one-call form refuses an empty point list too.
  expectErrorWhat<SizeError>([&] { p.approximate(Points<T>{}, Vector<T>(), 2); },
                             "No sample points");
  // The one-call form reports a wrong number of values after orthogonalising.
  expectErrorWhat<SizeError>(
      [&] {
        p.approximate(points, values<T>({1, 2}), 1);
      },
      "Sizes of input vectors x and y differ.");
  // After every refusal p still holds its single 7 x coefficient.
  EXPECT_EQ(p.getCoeff(std::string("1")), T(7));
}

}  // namespace
