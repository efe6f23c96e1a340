// Seeded test contours for the curve tests and benchmarks (no test
// framework needed): a noisy circle, a noisy sine and a golden-angle
// spiral.
#pragma once

#include <cmath>
#include <random>
#include <utility>

#include "geometry/curve.h"

namespace contours_detail {

constexpr double kTwoPi = 6.283185307179586;

// A curve of n 2-D vertices on its own server, vertex k at point(k).
template <class T, class Point>
Curve<T> traced(int n, bool open, Point point) {
  Curve<T> curve(2, n, 0, 0, open);
  for (int k = 0; k < n; ++k) {
    const auto [x, y] = point(k);
    curve[k][0] = static_cast<T>(x);
    curve[k][1] = static_cast<T>(y);
  }
  return curve;
}

}  // namespace contours_detail

// A closed circle of n vertices about (0, 0) with the given radius, each
// coordinate moved by Gaussian noise of deviation `noise`, from `seed`.
template <class T>
Curve<T> noisyCircle(int n, double radius, double noise, unsigned seed) {
  std::mt19937 engine(seed);
  std::normal_distribution<double> jitter(0.0, noise);
  return contours_detail::traced<T>(n, false, [&](int k) {
    const double angle = contours_detail::kTwoPi * k / n;
    const double x = radius * std::cos(angle) + jitter(engine);
    return std::pair<double, double>(x, radius * std::sin(angle) + jitter(engine));
  });
}

// An open sine of n vertices, one unit apart along x, over `periods`
// periods of the given amplitude, with Gaussian noise on y.
template <class T>
Curve<T> noisySine(int n, double amplitude, double periods, double noise, unsigned seed) {
  std::mt19937 engine(seed);
  std::normal_distribution<double> jitter(0.0, noise);
  return contours_detail::traced<T>(n, true, [&](int k) {
    const double y = amplitude * std::sin(contours_detail::kTwoPi * periods * k / n);
    return std::pair<double, double>(k, y + jitter(engine));
  });
}

// An open outward spiral: vertex k at radius k + 1 and angle k times the
// golden angle. The vertex farthest from any chord out of the centre lies
// near the chord's outer end, so a recursive subdivision nests about as
// deep as the spiral is long.
template <class T>
Curve<T> goldenSpiral(int n) {
  const double goldenAngle = contours_detail::kTwoPi * (1 - (std::sqrt(5.0) - 1) / 2);
  return contours_detail::traced<T>(n, true, [&](int k) {
    const double r = k + 1;
    return std::pair<double, double>(r * std::cos(k * goldenAngle), r * std::sin(k * goldenAngle));
  });
}
