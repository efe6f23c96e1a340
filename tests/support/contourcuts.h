// Checks of a contour cut into pieces, for the split tool's tests: pieces
// compared whatever vertex each starts at, and the soundness of a cut.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "geometry/curve.h"
#include "support/pixelcontours.h"

using Pixel = std::pair<int, int>;

inline Curve<int> closedCurve(const Pixels& contour) {
  return Curve<int>(pixelList(contour), false);
}

// The open curve of two vertices from `from` to `to`.
inline Curve<int> segmentFrom(Pixel from, Pixel to) {
  return Curve<int>(pixelList({from, to}), true);
}

inline std::vector<Pixels> curvePixels(const std::vector<Curve<int>>& curves) {
  std::vector<Pixels> pixels;
  for (const Curve<int>& curve : curves) {
    Pixels& listed = pixels.emplace_back();
    for (int k = 0; k < curve.getSize(); ++k) {
      const int* const xy = curve.coordinates(k);
      listed.emplace_back(xy[0], xy[1]);
    }
  }
  return pixels;
}

// Pieces as closed contours, whatever vertex each starts at and in
// whatever order they come: each listed from its least vertex, all sorted.
inline std::vector<Pixels> asClosedContours(std::vector<Pixels> pieces) {
  for (Pixels& piece : pieces)
    piece = startingAt(piece, static_cast<std::size_t>(
                                  std::min_element(piece.begin(), piece.end()) - piece.begin()));
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

// The pieces listed the other way round, as the cut of the contour turned
// the other way gives them; compared as closed contours.
inline std::vector<Pixels> turnedBack(std::vector<Pixels> pieces) {
  for (Pixels& piece : pieces) std::reverse(piece.begin(), piece.end());
  return asClosedContours(pieces);
}

// (x, y) lies strictly inside the contour, by crossings of a ray towards
// growing x (the points tested lie on no edge).
inline bool insideContour(const Pixels& contour, double x, double y) {
  bool in = false;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    const auto& [x0, y0] = contour[k];
    const auto& [x1, y1] = contour[(k + 1) % contour.size()];
    if ((y0 > y) == (y1 > y)) continue;
    if (x < x0 + (y - y0) * (x1 - x0) / double(y1 - y0)) in = !in;
  }
  return in;
}

// A sound cut of the contour: every piece is a contour of three vertices or
// more, made of the contour's vertices, turning as the contour does; the
// pieces' areas add up to the contour's; and every side of a piece that is
// not a side of the contour runs inside the contour.
inline void expectSoundCut(const Pixels& contour, const std::vector<Pixels>& pieces) {
  const std::set<std::pair<int, int>> vertices(contour.begin(), contour.end());
  std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> sides;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    sides.insert({contour[k], contour[(k + 1) % contour.size()]});
    sides.insert({contour[(k + 1) % contour.size()], contour[k]});
  }
  std::int64_t areas = 0;
  for (const Pixels& piece : pieces) {
    ASSERT_GE(piece.size(), 3u);
    for (const auto& vertex : piece) EXPECT_EQ(vertices.count(vertex), 1u);
    EXPECT_GT(twiceArea(piece) * twiceArea(contour), 0) << "turns as the contour does";
    areas += twiceArea(piece);
    for (std::size_t k = 0; k < piece.size(); ++k) {
      const auto& [x0, y0] = piece[k];
      const auto& [x1, y1] = piece[(k + 1) % piece.size()];
      if (sides.count({piece[k], piece[(k + 1) % piece.size()]}) > 0) continue;
      for (const double t : {0.25, 0.5, 0.75})
        EXPECT_TRUE(insideContour(contour, x0 + t * (x1 - x0), y0 + t * (y1 - y0)))
            << "chord (" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ")";
    }
  }
  EXPECT_EQ(areas, twiceArea(contour));
}
