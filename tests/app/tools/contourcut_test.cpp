// The cut of a closed contour along a segment over seeded random contours
// (stars, combs and spiral bands of few vertices, and outlines traced one
// vertex per pixel) and segments (random ones, and horizontal, vertical and
// diagonal ones through vertices): every cut is sound, and the same from
// every start vertex and for either direction of the segment, and turn the
// other way for a contour that does.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "app/tools/vdxcontourcut.h"
#include "support/contourcuts.h"

namespace {

struct CutSample {
  std::string name;
  Pixels contour;
  int segments;  // how many to cut it with
  // A convex contour is cut by every segment crossing it twice.
  bool convex = false;
};

// The comb with a vertex added at a random pixel of some of its sides.
Pixels withSideVertices(const Pixels& comb, std::mt19937& engine) {
  Pixels result;
  for (std::size_t k = 0; k < comb.size(); ++k) {
    const auto [x0, y0] = comb[k];
    const auto [x1, y1] = comb[(k + 1) % comb.size()];
    result.push_back(comb[k]);
    const int length = std::abs(x1 - x0) + std::abs(y1 - y0);
    if (length < 2 || engine() % 2 == 0) continue;
    const int t = 1 + static_cast<int>(engine() % static_cast<unsigned>(length - 1));
    result.emplace_back(x0 + (x1 - x0) / length * t, y0 + (y1 - y0) / length * t);
  }
  return result;
}

std::vector<CutSample> randomSamples(std::mt19937& engine) {
  std::vector<CutSample> samples;
  for (int k = 0; k < 12; ++k)
    samples.push_back({"star " + std::to_string(k), randomStar(engine), 10});
  for (int k = 0; k < 5; ++k)
    samples.push_back(
        {"comb " + std::to_string(k), withSideVertices(randomComb(engine, 160, 120), engine), 8});
  for (int legs = 5; legs <= 9; ++legs)
    samples.push_back(
        {"spiral band of " + std::to_string(legs) + " legs",
         spiralBand(legs, 8 + static_cast<int>(engine() % 6), 1 + static_cast<int>(engine() % 3)),
         10});
  for (const int radius : {6, 24})
    samples.push_back(
        {"traced disc of radius " + std::to_string(radius), tracedDisc(100, 100, radius), 4, true});
  for (int k = 0; k < 3; ++k)
    samples.push_back({"traced blob " + std::to_string(k), tracedBlob(engine, 12, 25), 4});
  samples.push_back({"traced comb", tracedComb(randomComb(engine, 50, 25)), 4});
  samples.push_back({"traced spiral band", tracedSpiral(5, 35), 3});
  return samples;
}

// Segments across the contour: random ones, and horizontal, vertical and
// diagonal ones through a vertex, some ending inside, and ones through two
// vertices.
std::vector<std::pair<Pixel, Pixel>> randomSegments(const Pixels& contour, int count,
                                                    std::mt19937& engine) {
  std::uniform_int_distribution<int> coordinate(-10, 210), reach(0, 250);
  std::uniform_int_distribution<std::size_t> vertex(0, contour.size() - 1);
  static constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  std::vector<std::pair<Pixel, Pixel>> segments;
  for (int k = 0; k < count; ++k) {
    const Pixel v = contour[vertex(engine)];
    switch (k % 3) {
      case 0:
        segments.push_back(
            {{coordinate(engine), coordinate(engine)}, {coordinate(engine), coordinate(engine)}});
        break;
      case 1: {
        const auto& [dx, dy] = kDirections[engine() % 4];
        const int back = 250, ahead = k % 2 == 0 ? 250 : reach(engine);
        segments.push_back({{v.first - back * dx, v.second - back * dy},
                            {v.first + ahead * dx, v.second + ahead * dy}});
        break;
      }
      default: {
        const Pixel w = contour[vertex(engine)];
        const int dx = w.first - v.first, dy = w.second - v.second;
        if (dx == 0 && dy == 0) break;
        const int t = 1 + 250 / (std::abs(dx) + std::abs(dy));
        segments.push_back(
            {{v.first - t * dx, v.second - t * dy}, {w.first + t * dx, w.second + t * dy}});
        break;
      }
    }
  }
  return segments;
}

TEST(ContourCut, RandomContoursAreCutSoundlyAndAlikeFromEveryStartAndEitherWay) {
  const unsigned seed = 20261217;
  std::printf("seed %u\n", seed);
  std::mt19937 engine(seed);
  int cuts = 0, refusals = 0;
  for (const CutSample& sample : randomSamples(engine)) {
    SCOPED_TRACE(sample.name);
    if (!isSimpleContour(sample.contour)) {
      // Rounding may fold a star; the other shapes never cross themselves.
      ASSERT_EQ(sample.name.rfind("star", 0), 0u);
      continue;
    }
    const Pixels& contour = sample.contour;
    const Pixels reversed(contour.rbegin(), contour.rend());
    for (const auto& [from, to] : randomSegments(contour, sample.segments, engine)) {
      SCOPED_TRACE("segment (" + std::to_string(from.first) + ", " + std::to_string(from.second) +
                   ") - (" + std::to_string(to.first) + ", " + std::to_string(to.second) + ")");
      const detail::ContourCut cut =
          detail::cutContour(closedCurve(contour), segmentFrom(from, to));
      const std::vector<Pixels> pieces = asClosedContours(curvePixels(cut.pieces));
      if (!cut.pieces.empty()) {
        ++cuts;
        EXPECT_GE(cut.crossings, 2);
        expectSoundCut(contour, curvePixels(cut.pieces));
      } else if (cut.crossings >= 2) {
        ++refusals;
        EXPECT_FALSE(sample.convex) << "a convex contour crossed twice is always cut";
      }
      if (cut.crossings == 0) continue;
      for (std::size_t start = 0; start < contour.size(); ++start)
        for (const bool backwards : {false, true}) {
          const detail::ContourCut other =
              detail::cutContour(closedCurve(startingAt(contour, start)),
                                 backwards ? segmentFrom(to, from) : segmentFrom(from, to));
          ASSERT_EQ(asClosedContours(curvePixels(other.pieces)), pieces)
              << "from vertex " << start << (backwards ? ", dragged backwards" : "");
          EXPECT_EQ(other.crossings, cut.crossings);
        }
      // Turned the other way, the pieces turn the other way too.
      const std::vector<Pixels> reversedPieces = turnedBack(curvePixels(cut.pieces));
      for (const bool backwards : {false, true})
        EXPECT_EQ(asClosedContours(curvePixels(
                      detail::cutContour(closedCurve(reversed),
                                         backwards ? segmentFrom(to, from) : segmentFrom(from, to))
                          .pieces)),
                  reversedPieces);
    }
  }
  std::printf("%d cuts, %d refusals of segments crossing twice or more\n", cuts, refusals);
}

}  // namespace
