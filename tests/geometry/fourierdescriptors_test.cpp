// FourierDescriptors<T>: descriptors of known contours, the fidelity of a
// descriptor count and back, and the smoothing filters.
#include "geometry/fourierdescriptors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <typeinfo>

#include "foundation/sizeerror.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

// Tests FourierDescriptors<T>. computeForward turns a contour's x + iy values into normalised
// coefficients, with the centroid at index 0 and frequency -k at index n - k.
// fidelityFromNumDescriptors and numDescriptorsFromFidelity convert between kept pairs and the
// share of non-constant magnitude kept. filter applies a cut and writes the contour back: given a
// pair count it returns the fidelity, and given a fidelity it returns the pair count. The checks
// run on ellipses, random contours measured against a long double reference sum, a noisy circle
// and degenerate curves, with fixed seeds throughout.
constexpr unsigned kDescriptorSeed = 20240920;
constexpr long double kLongPi = 3.141592653589793238L;

template <class T>
class Descriptors : public ::testing::Test {};
TYPED_TEST_SUITE(Descriptors, ShapeElementTypes);

template <class T>
class FloatingDescriptors : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingDescriptors, FloatingElementTypes);

// n samples of the ellipse with half-axes a and b about (cx, cy), whose
// only frequencies are 1 and -1.
template <class T>
Curve<T> ellipse(int n, double a, double b, double cx = 0, double cy = 0) {
  Curve<T> curve(2, n, 0, 0, false);
  for (int k = 0; k < n; ++k) {
    // Sample k lies at angle 2πk/n, so n samples cover one full turn.
    const double angle = 2 * double(kLongPi) * k / n;
    curve[k][0] = T(cx + a * std::cos(angle));
    curve[k][1] = T(cy + b * std::sin(angle));
  }
  return curve;
}

// The magnitudes |c_k| by the defining sum, in long double.
std::vector<long double> magnitudes(const Points<double>& points) {
  // c_k = (1/n) Σ_j z_j e^(-2πijk/n) with z_j = x_j + i y_j; this is a direct O(n²) sum, and only
  // the magnitudes are kept.
  const int n = static_cast<int>(points.size());
  std::vector<long double> result;
  for (int k = 0; k < n; ++k) {
    std::complex<long double> c = 0;
    for (int j = 0; j < n; ++j)
      c += std::complex<long double>(points[j][0], points[j][1]) *
           std::polar(1.0L, -2 * kLongPi * j * k / n) / static_cast<long double>(n);
    result.push_back(std::abs(c));
  }
  return result;
}

TYPED_TEST(FloatingDescriptors, AnEllipseHasOnlyTheFirstPair) {
  using T = TypeParam;
  const Curve<T> curve = ellipse<T>(16, 40, 20, 100, 50);
  Vector<float> re, im;
  FourierDescriptors<T>::computeForward(curve, re, im);
  ASSERT_EQ(re.getSize(), 16);
  // The coefficients are divided by n, so index 0 is the centroid (100, 50).
  EXPECT_NEAR(re[0], 100, 1e-3);
  EXPECT_NEAR(im[0], 50, 1e-3);
  // x + iy = 30 e^(i t) + 10 e^(-i t).
  EXPECT_NEAR(re[1], 30, 1e-3);
  // Frequency -1 sits at index n - 1 = 15; its weight is (40 - 20)/2 = 10, and (40 + 20)/2 = 30
  // gives index 1.
  EXPECT_NEAR(re[15], 10, 1e-3);
  for (int k = 2; k < 15; ++k) EXPECT_NEAR(std::hypot(re[k], im[k]), 0, 1e-3) << k;
  // One pair holds all the non-constant magnitude, so the fidelity is 1.
  EXPECT_NEAR(FourierDescriptors<T>::fidelityFromNumDescriptors(re, im, 1), 1, 1e-4);
  // Zero pairs give fidelity 0, so one pair is the fewest that reaches 0.5.
  EXPECT_EQ(FourierDescriptors<T>::numDescriptorsFromFidelity(re, im, 0.5f), 1);

  // One pair reproduces it.
  Curve<T> smoothed = curve;
  // Detaching keeps filtering smoothed from changing the vertices of curve, which it is compared
  // with below.
  smoothed.detach();
  EXPECT_NEAR(FourierDescriptors<T>::filter(smoothed, 1), 1, 1e-4);
  expectNear(walk(smoothed)[5], walk(curve)[5], 1e-3);
}

// Fidelities of every count for an odd and an even vertex count, against
// the magnitudes summed in long double: 0 without descriptors, 1 once
// nothing is cut (also for the middle frequency of an even count), and the
// inverse gives the smallest count that reaches them.
TEST(DescriptorFidelity, TablesForSevenAndEightVertices) {
  SCOPED_TRACE(testing::Message() << "seed " << kDescriptorSeed);
  std::mt19937 engine(kDescriptorSeed);
  for (const int count : {7, 8}) {
    SCOPED_TRACE(testing::Message() << count << " vertices");
    const Curve<double> curve(randomPointList<double>(engine, count, 2, -10, 10, Coordinates::Real),
                              false);
    const std::vector<long double> a = magnitudes(walk(curve));
    long double total = 0;
    // Index 0, the centroid, is left out of the total that fidelities are shares of.
    for (int k = 1; k < count; ++k) total += a[k];
    Vector<float> re, im;
    FourierDescriptors<double>::computeForward(curve, re, im);
    float previous = 0;
    // n runs from 0 to 3 for 7 vertices and from 0 to 4 for 8.
    for (int n = 0; n <= count / 2; ++n) {
      SCOPED_TRACE(testing::Message() << "n = " << n);
      long double expected = 0;
      // n pairs keep frequencies ±1 to ±n, at indices k and count - k.
      for (int k = 1; k <= n; ++k) expected += a[k] + a[count - k];
      // When 2n + 1 >= count nothing is cut, so the fidelity is 1; for count 8 and n = 4, index 4
      // would otherwise be added twice.
      expected = 2 * n + 1 >= count ? 1 : expected / total;
      const float fidelity = FourierDescriptors<double>::fidelityFromNumDescriptors(re, im, n);
      EXPECT_NEAR(fidelity, double(expected), 1e-5);
      EXPECT_LE(fidelity, 1.0f);
      EXPECT_GE(fidelity, previous);
      // Just below a count's fidelity, that count is the smallest to reach
      // it, unless the count below reaches it too.
      const float below = fidelity * (1 - 1e-4f);
      const int needed = FourierDescriptors<double>::numDescriptorsFromFidelity(re, im, below);
      // needed must equal n only when n > 0 and below is above the previous fidelity; otherwise it
      // may be smaller.
      EXPECT_EQ(needed, n > 0 && below > previous ? n : needed);
      EXPECT_LE(needed, n);
      previous = fidelity;
    }
    // A negative count keeps nothing and a count past the size cuts nothing.
    EXPECT_EQ(FourierDescriptors<double>::fidelityFromNumDescriptors(re, im, -3), 0.0f);
    EXPECT_EQ(FourierDescriptors<double>::fidelityFromNumDescriptors(re, im, count), 1.0f);
    EXPECT_EQ(FourierDescriptors<double>::numDescriptorsFromFidelity(re, im, 0), 0);
    // Full fidelity never needs more than (count + 1)/2 pairs, and a target above 1 is held to the
    // same bound.
    EXPECT_LE(FourierDescriptors<double>::numDescriptorsFromFidelity(re, im, 1), (count + 1) / 2);
    EXPECT_LE(FourierDescriptors<double>::numDescriptorsFromFidelity(re, im, 7.5f),
              (count + 1) / 2);
  }
  // Two vertices: the one pair cuts nothing.
  Vector<float> re, im;
  // With two vertices, frequencies 1 and -1 share index 1, so one pair keeps all the magnitude.
  FourierDescriptors<float>::computeForward(makeCurve<float>({{0, 0}, {4, 2}}, false), re, im);
  EXPECT_EQ(FourierDescriptors<float>::fidelityFromNumDescriptors(re, im, 1), 1.0f);
  EXPECT_EQ(FourierDescriptors<float>::fidelityFromNumDescriptors(re, im, 0), 0.0f);
}

TYPED_TEST(Descriptors, NoDescriptorGathersTheVerticesAtTheCentroid) {
  using T = TypeParam;
  Curve<T> curve = makeCurve<T>({{0, 0, 7}, {10, 0, 8}, {10, 10, 9}, {0, 12, 10}}, true);
  // Zero pairs keep only the centroid, so every vertex moves onto it.
  EXPECT_EQ(FourierDescriptors<T>::filter(curve, 0), 0.0f);
  EXPECT_TRUE(curve.isOpen());
  // The centroid (5, 5.5); int coordinates round 5.5 to 6.
  const T y = std::is_integral_v<T> ? T(6) : T(5.5);
  const Points<T> points = walk(curve);
  // x and y collapse onto the centroid, while the third coordinate keeps its value 7 + k.
  for (int k = 0; k < 4; ++k) expectNear(points[k], {5, y, T(7 + k)}, 1e-5);
  // The fidelity overload returns the pair count, here 0.
  EXPECT_EQ(FourierDescriptors<T>::filter(curve, 0.0f), 0);
}

// A filter that cuts nothing gives every contour back; int coordinates
// come back exactly.
TYPED_TEST(Descriptors, CuttingNothingKeepsTheContour) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kDescriptorSeed);
  std::mt19937 engine(kDescriptorSeed);
  for (const int count : {9, 50}) {
    const Curve<T> source(randomPointList<T>(engine, count, 2, -500, 500, Coordinates::Whole),
                          false);
    // For 9 vertices, 4 pairs already give 2·4 + 1 = 9 frequencies, and for 50 vertices, 25 pairs
    // give 51 ≥ 50, so both counts cut nothing.
    for (const int n : {count / 2, count}) {
      Curve<T> curve(source);
      curve.detach();
      EXPECT_EQ(FourierDescriptors<T>::filter(curve, n), 1.0f);
      const Points<T> expected = walk(source);
      const Points<T> actual = walk(curve);
      for (int k = 0; k < count; ++k) expectNear(actual[k], expected[k], 1e-3);
    }
    Curve<T> curve(source);
    curve.detach();
    // A fidelity of 1 is reached with at most (count + 1)/2 pairs, and the contour comes back.
    EXPECT_LE(FourierDescriptors<T>::filter(curve, 1.0f), (count + 1) / 2);
    const Points<T> expected = walk(source);
    const Points<T> actual = walk(curve);
    for (int k = 0; k < count; ++k) expectNear(actual[k], expected[k], 1e-3);
  }
}

// A noisy circle comes closer to the circle with fewer descriptors.
TEST(DescriptorSmoothing, NoiseIsFilteredOut) {
  SCOPED_TRACE(testing::Message() << "seed " << kDescriptorSeed);
  std::mt19937 engine(kDescriptorSeed);
  std::normal_distribution<double> noise(0, 2);
  Curve<double> circle = ellipse<double>(256, 100, 100);
  for (int k = 0; k < 256; ++k) {
    circle[k][0] += noise(engine);
    circle[k][1] += noise(engine);
  }
  const auto radialError = [](const Curve<double>& c) {
    double sum = 0;
    // The RMS of each vertex's distance from the true radius of 100.
    for (int k = 0; k < c.getSize(); ++k) sum += std::pow(std::hypot(c[k][0], c[k][1]) - 100, 2);
    return std::sqrt(sum / c.getSize());
  };
  const double before = radialError(circle);
  Curve<double> smoothed(circle);
  smoothed.detach();
  // 4 pairs keep the circle's frequency and drop most of the noise, so the fidelity stays strictly
  // between 0.5 and 1.
  const float fidelity = FourierDescriptors<double>::filter(smoothed, 4);
  EXPECT_GT(fidelity, 0.5f);
  EXPECT_LT(fidelity, 1.0f);
  EXPECT_LT(radialError(smoothed), before / 3);
}

TYPED_TEST(Descriptors, CoincidingVerticesStayWhereTheyAre) {
  using T = TypeParam;
  Curve<T> point = makeCurve<T>({{3, 4}, {3, 4}, {3, 4}}, false);
  Vector<float> re, im;
  FourierDescriptors<T>::computeForward(point, re, im);
  // With all non-constant magnitudes zero, zero pairs are reported as fidelity 1 and as enough for
  // fidelity 1.
  EXPECT_EQ(FourierDescriptors<T>::fidelityFromNumDescriptors(re, im, 0), 1.0f);
  EXPECT_EQ(FourierDescriptors<T>::numDescriptorsFromFidelity(re, im, 1.0f), 0);
  EXPECT_EQ(FourierDescriptors<T>::filter(point, 0.9f), 0);
  for (const auto& p : walk(point)) expectNear(p, {3, 4}, 1e-5);
}

TYPED_TEST(Descriptors, CurvesWithoutMagnitudesAreRefused) {
  using T = TypeParam;
  Curve<T> one = makeCurve<T>({{3, 4}}, false);
  Curve<T> none(2, 0, 0, 0, false);
  Curve<T> flat = makeCurve<T>({{1}, {2}, {3}}, false);
  const char* const empty = "This vector is empty.";
  // One vertex or no vertex fails on an empty sum, and a single coordinate is refused outright;
  // afterwards each curve must be unchanged.
  expectErrors(
      {
          {"one vertex, count", [&] { FourierDescriptors<T>::filter(one, 1); }, typeid(SizeError),
           "T Vector<T>::sum() const", empty},
          {"one vertex, fidelity", [&] { FourierDescriptors<T>::filter(one, 0.5f); },
           typeid(SizeError), "T Vector<T>::sum() const", empty},
          {"no vertex", [&] { FourierDescriptors<T>::filter(none, 1); }, typeid(SizeError),
           "T Vector<T>::sum() const", empty},
          {"one coordinate", [&] { FourierDescriptors<T>::filter(flat, 1); }, typeid(SizeError),
           std::nullopt, "Curve vertices need two coordinates"},
      },
      [&] {
        EXPECT_EQ(walk(one), (Points<T>{{3, 4}}));
        EXPECT_EQ(none.getSize(), 0);
        EXPECT_EQ(walk(flat), (Points<T>{{1}, {2}, {3}}));
      });
}

TEST(DescriptorPairs, CutAndWriteBack) {
  Vector<float> re = vec<float>({1, 2, 3, 4, 5, 6, 7});
  Vector<float> im = vec<float>({1, 2, 3, 4, 5, 6, 7});
  // Keeping 2 pairs of 7 keeps indices 0, 1, 2, 5 and 6 and zeroes indices 3 and 4.
  FourierDescriptors<float>::cut(re, im, 2);
  EXPECT_EQ(elements(re), (std::vector<float>{1, 2, 3, 0, 0, 6, 7}));
  // A negative count keeps only index 0.
  FourierDescriptors<float>::cut(re, im, -1);
  EXPECT_EQ(elements(im), (std::vector<float>{1, 0, 0, 0, 0, 0, 0}));
  Vector<float> shorter(3u);
  expectErrorWhat<SizeError>([&] { FourierDescriptors<float>::cut(re, shorter, 1); },
                             "Real and imaginary parts have different sizes");

  // A curve of another count is replaced by a closed 2-D curve.
  Vector<float> x = vec<float>({1, 0, 0});
  Vector<float> y = vec<float>({0, 0, 0});
  Curve<int> curve = makeCurve<int>({{9, 9, 9}}, true);
  // Only c_0 = 1 is non-zero, so each of the three vertices is 1 + 0i, written as (1, 0) into a
  // closed 2-D curve.
  FourierDescriptors<int>::computeBackward(x, y, curve);
  EXPECT_TRUE(curve.isClosed());
  EXPECT_EQ(curve.getSpace(), 2);
  EXPECT_EQ(walk(curve), (Points<int>{{1, 0}, {1, 0}, {1, 0}}));
}

}  // namespace
