// Closed contours of (x, y) pixels for the contour-editing tests (no test
// framework needed): outlines traced one vertex per pixel, as drawing and
// tracing give them, seeded stars and combs of few vertices and spiral
// bands; with the measures and tests the checks of their cuts need.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "support/stackfixtures.h"

// The contour listed from its vertex `start` on.
inline Pixels startingAt(const Pixels& contour, std::size_t start) {
  Pixels rotated(contour.begin() + static_cast<std::ptrdiff_t>(start), contour.end());
  rotated.insert(rotated.end(), contour.begin(),
                 contour.begin() + static_cast<std::ptrdiff_t>(start));
  return rotated;
}

// The shoelace sum: > 0 for a contour counter-clockwise in (x, y).
inline std::int64_t twiceArea(const Pixels& contour) {
  std::int64_t sum = 0;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    const auto& [x0, y0] = contour[k];
    const auto& [x1, y1] = contour[(k + 1) % contour.size()];
    sum += std::int64_t{x0} * y1 - std::int64_t{x1} * y0;
  }
  return sum;
}

namespace pixelcontours_detail {

inline std::int64_t orientation(std::pair<int, int> a, std::pair<int, int> b,
                                std::pair<int, int> c) {
  return (std::int64_t{b.first} - a.first) * (std::int64_t{c.second} - a.second) -
         (std::int64_t{b.second} - a.second) * (std::int64_t{c.first} - a.first);
}

// c lies on the closed segment a b, which it is collinear with.
inline bool withinBox(std::pair<int, int> a, std::pair<int, int> b, std::pair<int, int> c) {
  return std::min(a.first, b.first) <= c.first && c.first <= std::max(a.first, b.first) &&
         std::min(a.second, b.second) <= c.second && c.second <= std::max(a.second, b.second);
}

// The closed segments a b and c d have a point in common.
inline bool segmentsMeet(std::pair<int, int> a, std::pair<int, int> b, std::pair<int, int> c,
                         std::pair<int, int> d) {
  const std::int64_t o1 = orientation(a, b, c), o2 = orientation(a, b, d);
  const std::int64_t o3 = orientation(c, d, a), o4 = orientation(c, d, b);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
    return true;
  return (o1 == 0 && withinBox(a, b, c)) || (o2 == 0 && withinBox(a, b, d)) ||
         (o3 == 0 && withinBox(c, d, a)) || (o4 == 0 && withinBox(c, d, b));
}

}  // namespace pixelcontours_detail

// The contour is a simple polygon of positive area: no vertex repeats, no
// two edges meet but neighbours at their common vertex, and no edge folds
// back over the one before it. O(n^2).
inline bool isSimpleContour(const Pixels& contour) {
  using namespace pixelcontours_detail;
  const std::size_t n = contour.size();
  if (n < 3 || twiceArea(contour) == 0) return false;
  if (std::set<std::pair<int, int>>(contour.begin(), contour.end()).size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = contour[i], b = contour[(i + 1) % n], c = contour[(i + 2) % n];
    // Collinear neighbours must go on, not back.
    if (orientation(a, b, c) == 0 &&
        (std::int64_t{b.first} - a.first) * (std::int64_t{c.first} - b.first) +
                (std::int64_t{b.second} - a.second) * (std::int64_t{c.second} - b.second) <
            0)
      return false;
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (segmentsMeet(a, b, contour[j], contour[(j + 1) % n])) return false;
    }
  }
  return true;
}

// The outline of the 8-connected pixel region `in` (whose pixels all lie
// in x0..x1, y0..y1), one vertex per boundary pixel, by Moore-neighbour
// tracing from its first pixel in row order, clockwise on the screen; it
// stops where it would take its first step again. Empty for an empty
// region.
inline Pixels tracedOutline(const std::function<bool(int, int)>& in, int x0, int y0, int x1,
                            int y1) {
  std::pair<int, int> start{0, 0};
  bool found = false;
  for (int y = y0; y <= y1 && !found; ++y)
    for (int x = x0; x <= x1 && !found; ++x)
      if (in(x, y)) {
        start = {x, y};
        found = true;
      }
  if (!found) return {};
  // Clockwise on the screen (rows grow downwards), from the west.
  static constexpr std::array<std::pair<int, int>, 8> kAround = {
      {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}};
  const auto directionOf = [](int dx, int dy) {
    return static_cast<int>(std::find(kAround.begin(), kAround.end(), std::make_pair(dx, dy)) -
                            kAround.begin());
  };
  Pixels outline{start};
  std::pair<int, int> current = start;
  int back = 0;  // the outside neighbour the search starts after
  for (;;) {
    int d = -1;
    for (int i = 1; i <= 8 && d < 0; ++i) {
      const int k = (back + i) % 8;
      if (in(current.first + kAround[k].first, current.second + kAround[k].second)) d = k;
    }
    if (d < 0) return outline;  // a lone pixel
    const std::pair<int, int> next{current.first + kAround[d].first,
                                   current.second + kAround[d].second};
    if (current == start && outline.size() > 1 && next == outline[1]) {
      outline.pop_back();  // start, reached again
      return outline;
    }
    const std::pair<int, int> before{current.first + kAround[(d + 7) % 8].first,
                                     current.second + kAround[(d + 7) % 8].second};
    back = directionOf(before.first - next.first, before.second - next.second);
    current = next;
    outline.push_back(current);
  }
}

// The rectangle's outline with a vertex at every pixel of its sides.
inline Pixels tracedRectangle(int x0, int y0, int x1, int y1) {
  return tracedOutline([&](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }, x0,
                       y0, x1, y1);
}

// The outline of the pixels within `radius` of (cx, cy), symmetric under
// the reflections across the axes and diagonals through the centre.
inline Pixels tracedDisc(int cx, int cy, int radius) {
  return tracedOutline(
      [&](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; },
      cx - radius, cy - radius, cx + radius, cy + radius);
}

// A traced blob about (100, 100): the pixels within a radius that swings
// around a base of `minRadius` to `maxRadius` pixels by up to half of it,
// with random lobes and phases.
inline Pixels tracedBlob(std::mt19937& engine, double minRadius, double maxRadius) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double base = minRadius + (maxRadius - minRadius) * unit(engine);
  const double a1 = 0.3 * unit(engine), a2 = 0.2 * unit(engine);
  const int k1 = 2 + static_cast<int>(4 * unit(engine)),
            k2 = 3 + static_cast<int>(5 * unit(engine));
  const double p1 = 6.3 * unit(engine), p2 = 6.3 * unit(engine);
  return tracedOutline(
      [=](int x, int y) {
        const double dx = x - 100, dy = y - 100;
        const double angle = std::atan2(dy, dx);
        const double r =
            base * (1 + a1 * std::sin(k1 * angle + p1) + a2 * std::sin(k2 * angle + p2));
        return dx * dx + dy * dy <= r * r;
      },
      0, 0, 200, 200);
}

// A comb: a bar along y 150-165 from x 20 to 20 + `length` with random
// teeth up from it, each 3 to 10 pixels wide and 3 to 10 apart, 10 to
// `maxHeight` high. Its corners only, counter-clockwise on the screen.
inline Pixels randomComb(std::mt19937& engine, int length, int maxHeight) {
  std::uniform_int_distribution<int> width(3, 10), gap(3, 10), height(10, maxHeight);
  const int right = 20 + length;
  Pixels comb{{20, 165}, {right, 165}, {right, 150}};
  for (int toothRight = right - gap(engine);;) {
    const int toothLeft = toothRight - width(engine);
    if (toothLeft < 23) break;
    const int top = 150 - height(engine);
    comb.insert(comb.end(),
                {{toothRight, 150}, {toothRight, top}, {toothLeft, top}, {toothLeft, 150}});
    toothRight = toothLeft - gap(engine);
  }
  comb.emplace_back(20, 150);
  return comb;
}

// The comb's outline traced one vertex per pixel.
inline Pixels tracedComb(const Pixels& comb) {
  using namespace pixelcontours_detail;
  return tracedOutline(
      [&](int x, int y) {
        bool in = false;  // the pixel centre inside the comb or on its outline
        for (std::size_t k = 0; k < comb.size(); ++k) {
          const auto a = comb[k], b = comb[(k + 1) % comb.size()];
          if (orientation(a, b, {x, y}) == 0 && withinBox(a, b, {x, y})) return true;
          if ((a.second > y) != (b.second > y) &&
              x < a.first + double(y - a.second) * (b.first - a.first) / (b.second - a.second))
            in = !in;
        }
        return in;
      },
      0, 0, 200, 200);
}

// A star about (100, 100): 5 to 40 vertices at increasing random angles,
// each at a random distance of 15 to 90 pixels, rounded to pixels.
inline Pixels randomStar(std::mt19937& engine) {
  std::uniform_int_distribution<int> count(5, 40);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586), radius(15.0, 90.0);
  std::vector<double> angles(static_cast<std::size_t>(count(engine)));
  for (double& a : angles) a = angle(engine);
  std::sort(angles.begin(), angles.end());
  Pixels star;
  for (const double a : angles) {
    const double r = radius(engine);
    star.emplace_back(static_cast<int>(std::lround(100 + r * std::cos(a))),
                      static_cast<int>(std::lround(100 + r * std::sin(a))));
  }
  return star;
}

namespace pixelcontours_detail {

// A path winding inwards from the square of side `size` at (20, 20),
// clockwise on the screen: right along the top, down, left along the
// bottom, up, each leg `step` pixels inside the one before it is parallel
// to; `legs` legs.
inline std::vector<std::pair<int, int>> spiralPath(int legs, int step, int size) {
  std::vector<std::pair<int, int>> path{{20, 20}};
  int left = 20, top = 20, right = 20 + size, bottom = 20 + size;
  for (int leg = 0; leg < legs; ++leg) {
    switch (leg % 4) {
      case 0:
        path.emplace_back(right, top);
        top += step;
        break;
      case 1:
        path.emplace_back(right, bottom);
        right -= step;
        break;
      case 2:
        path.emplace_back(left, bottom);
        bottom -= step;
        break;
      default:
        path.emplace_back(left, top);
        left += step;
        break;
    }
  }
  return path;
}

}  // namespace pixelcontours_detail

// The band of a square spiral as a polygon of its corners: the spiral path
// of `legs` legs, `step` pixels apart, from the square 20..180, widened by
// `halfWidth` on each side (the path's left side forward, its right side
// back).
inline Pixels spiralBand(int legs, int step, int halfWidth) {
  const std::vector<std::pair<int, int>> path = pixelcontours_detail::spiralPath(legs, step, 160);
  // Each vertex moved along the left normals of the legs meeting there:
  // with square turns, to the corner of the widened legs.
  const auto offset = [&](std::size_t k, int sign) {
    int nx = 0, ny = 0;
    const auto addNormal = [&](std::pair<int, int> a, std::pair<int, int> b) {
      const int dx = (b.first > a.first) - (b.first < a.first);
      const int dy = (b.second > a.second) - (b.second < a.second);
      nx += dy;  // left of (dx, dy) on the screen is (dy, -dx)
      ny -= dx;
    };
    if (k > 0) addNormal(path[k - 1], path[k]);
    if (k + 1 < path.size()) addNormal(path[k], path[k + 1]);
    return std::make_pair(path[k].first + sign * halfWidth * nx,
                          path[k].second + sign * halfWidth * ny);
  };
  Pixels band;
  for (std::size_t k = 0; k < path.size(); ++k) band.push_back(offset(k, 1));
  for (std::size_t k = path.size(); k-- > 0;) band.push_back(offset(k, -1));
  return band;
}

// The band of a square spiral traced one vertex per pixel: the spiral path
// of `legs` legs, 9 pixels apart, from the square of side `size` at
// (20, 20), widened to 5 pixels.
inline Pixels tracedSpiral(int legs, int size) {
  constexpr int kHalfWidth = 2;
  const std::vector<std::pair<int, int>> path = pixelcontours_detail::spiralPath(legs, 9, size);
  return tracedOutline(
      [&](int x, int y) {
        for (std::size_t k = 1; k < path.size(); ++k) {
          const auto [ax, ay] = path[k - 1];
          const auto [bx, by] = path[k];
          if (x >= std::min(ax, bx) - kHalfWidth && x <= std::max(ax, bx) + kHalfWidth &&
              y >= std::min(ay, by) - kHalfWidth && y <= std::max(ay, by) + kHalfWidth)
            return true;
        }
        return false;
      },
      0, 0, 200, 200);
}
