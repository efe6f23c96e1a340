// Contour decimation: Douglas-Peucker simplification of hand-made and
// noisy contours, and the removal of collinear vertices.
#include "geometry/curvedecimation.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <typeinfo>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/douglaspeuckercurvedecimation.h"
#include "shapetesting.h"
#include "support/contours.h"
#include "support/douglaspeuckerreference.h"
#include "support/typelists.h"

namespace {

constexpr unsigned kDecimationSeed = 20240921;

template <class T>
class DouglasPeucker : public ::testing::Test {};
TYPED_TEST_SUITE(DouglasPeucker, ShapeElementTypes);

template <class T>
class DouglasPeuckerNoise : public ::testing::Test {};
TYPED_TEST_SUITE(DouglasPeuckerNoise, RepresentativeShapeTypes);

template <class T>
Curve<T> decimated(const Points<T>& points, bool open, int tolerance) {
  Curve<T> curve = makeCurve(points, open);
  DouglasPeuckerCurveDecimation<T> decimation;
  decimation.setTolerance(tolerance);
  decimation.apply(curve);
  return curve;
}

TYPED_TEST(DouglasPeucker, HandMadePolylines) {
  using T = TypeParam;
  struct Case {
    const char* name;
    Points<T> points;
    bool open;
    int tolerance;
    Points<T> kept;
  };
  const Case cases[] = {
      {"straight line", {{0, 0}, {1, 0}, {3, 0}, {7, 0}}, true, 1, {{0, 0}, {7, 0}}},
      {"on the chord, tolerance 0", {{0, 0}, {2, 2}, {4, 4}}, true, 0, {{0, 0}, {4, 4}}},
      {"off the chord, tolerance 0", {{0, 0}, {2, 3}, {4, 4}}, true, 0, {{0, 0}, {2, 3}, {4, 4}}},
      // Measured to the chord's line, not to its far end.
      {"beyond the chord's end", {{0, 0}, {30, 1}, {10, 0}}, true, 2, {{0, 0}, {10, 0}}},
      // (1, 5) and (2, 5) are equally far: the first one is kept, and the
      // second lies within 1 of the line from it to (3, 0).
      {"a tie", {{0, 0}, {1, 5}, {2, 5}, {3, 0}}, true, 1, {{0, 0}, {1, 5}, {3, 0}}},
      // The middle vertices lie 2.2 from the chord (2, 4)-(8, 0).
      {"a zigzag above the tolerance",
       {{0, 0}, {2, 4}, {4, 0}, {6, 4}, {8, 0}},
       true,
       2,
       {{0, 0}, {2, 4}, {4, 0}, {6, 4}, {8, 0}}},
      {"a zigzag partly within the tolerance",
       {{0, 0}, {2, 4}, {4, 0}, {6, 4}, {8, 0}},
       true,
       3,
       {{0, 0}, {2, 4}, {8, 0}}},
      {"a zigzag within the tolerance",
       {{0, 0}, {2, 4}, {4, 0}, {6, 4}, {8, 0}},
       true,
       4,
       {{0, 0}, {8, 0}}},
      // Vertices 1 and 2 are 10 from the chord 0-3; post-processing keeps 3
      // and 0 (each 7.07 from the line through its neighbours).
      {"square, tolerance 5",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       false,
       5,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"square, tolerance 8", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, 8, {{0, 0}, {10, 0}}},
      {"last vertex on the closing line",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}},
       false,
       1,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"one vertex, open", {{3, 3}}, true, 1, {{3, 3}}},
      {"two vertices, open", {{0, 0}, {5, 5}}, true, 100, {{0, 0}, {5, 5}}},
      {"two vertices, closed, apart", {{0, 0}, {10, 0}}, false, 1, {{0, 0}, {10, 0}}},
      {"two vertices, closed, near", {{0, 0}, {1, 0}}, false, 1, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Curve<T> result = decimated(c.points, c.open, c.tolerance);
    EXPECT_EQ(walk(result), c.kept);
    EXPECT_TRUE(result.isClosed());
    EXPECT_EQ(result.getSpace(), 2);
  }
}

// A contour that ends on its first vertex is split at a span of zero
// length: its vertices are measured from that point.
TYPED_TEST(DouglasPeucker, AClosingRepeatOfTheFirstVertex) {
  using T = TypeParam;
  const Curve<T> result = decimated<T>({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false, 1);
  EXPECT_EQ(walk(result), (Points<T>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  const Edge<T> point = Edge<T>(makeList<T>({{1, 1}}), 0, 0);
  EXPECT_EQ(DouglasPeuckerCurveDecimation<T>::findVertexDistance(vec<T>({4, 5}), point), 5.0f);
}

TYPED_TEST(DouglasPeucker, WhatIsLeftAlone) {
  using T = TypeParam;
  DouglasPeuckerCurveDecimation<T> decimation;
  decimation.setTolerance(-3);
  EXPECT_EQ(decimation.getTolerance(), 0);
  Curve<T> empty(2, 0, 0, 0, true);
  decimation.apply(empty);
  EXPECT_TRUE(empty.isOpen());
  Curve<T> single = makeCurve<T>({{4, 2}}, false);
  const VertexServer<T>* const server = single.getServer();
  decimation.apply(single);
  EXPECT_EQ(single.getServer(), server);
  Curve<T> flat = makeCurve<T>({{1}, {2}, {3}}, true);
  expectError<SizeError>([&] { decimation.apply(flat); },
                         "void DouglasPeuckerCurveDecimation<T>::apply(Curve<T>&) const",
                         "Curve vertices need two coordinates");
  EXPECT_EQ(walk(flat), (Points<T>{{1}, {2}, {3}}));
}

// Noisy contours at several tolerances keep exactly the vertices of the
// plain quadratic form.
TYPED_TEST(DouglasPeuckerNoise, NoisyContoursMatchThePlainForm) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kDecimationSeed);
  const Curve<T> contours[] = {noisyCircle<T>(600, 200, 2, kDecimationSeed),
                               noisySine<T>(600, 100, 3, 2, kDecimationSeed + 1)};
  for (const Curve<T>& contour : contours) {
    int previous = contour.getSize() + 1;
    for (const int tolerance : {0, 1, 5}) {
      SCOPED_TRACE(testing::Message()
                   << (contour.isOpen() ? "sine" : "circle") << ", tolerance " << tolerance);
      const std::vector<bool> keep = quadraticDouglasPeucker(contour, tolerance);
      Points<T> expected;
      for (int k = 0; k < contour.getSize(); ++k)
        if (keep[k]) expected.push_back(elements(contour[k]));
      Curve<T> curve(contour);
      DouglasPeuckerCurveDecimation<T> decimation;
      decimation.setTolerance(tolerance);
      decimation.apply(curve);
      EXPECT_EQ(walk(curve), expected);
      // A larger tolerance keeps fewer vertices.
      EXPECT_LT(curve.getSize(), previous);
      previous = curve.getSize();
    }
  }
}

// The steps of a run, called one by one as a caller may: the span's
// distances, the subdivision of the whole span and the anchors' re-test
// give the flags of the plain form.
TYPED_TEST(DouglasPeuckerNoise, TheStepsOfARunMatchThePlainForm) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kDecimationSeed);
  const Curve<T> contours[] = {noisyCircle<T>(300, 200, 2, kDecimationSeed),
                               noisySine<T>(300, 100, 3, 2, kDecimationSeed + 1)};
  for (const Curve<T>& contour : contours) {
    const int n = contour.getSize();
    DouglasPeuckerCurveDecimation<T> decimation;
    decimation.setTolerance(1);

    decimation.findVerticesDistances(contour, 10, 40);
    Edge<T> chord(2);
    chord[0] = contour[10];
    chord[1] = contour[40];
    ASSERT_EQ(decimation.getDistances().getSize(), n);
    for (int k = 0; k < n; ++k) {
      const float expected =
          k > 10 && k < 40 ? DouglasPeuckerCurveDecimation<T>::findVertexDistance(contour[k], chord)
                           : 0.0f;
      EXPECT_EQ(decimation.getDistances()[k], expected) << "vertex " << k;
    }

    Vector<bool> keep(static_cast<unsigned int>(n));
    keep.setZeros();
    keep[0] = true;
    keep[n - 1] = true;
    decimation.apply(contour, keep, 0, n - 1);
    decimation.postProcess(contour, keep);
    const std::vector<bool> expected = quadraticDouglasPeucker(contour, 1);
    EXPECT_EQ(elements(keep), expected);

    Vector<bool> wrongCount(static_cast<unsigned int>(n - 1));
    expectErrors({
        {"span reversed", [&] { decimation.findVerticesDistances(contour, 40, 10); },
         typeid(UsageError), std::nullopt, "Invalid span"},
        {"span past the end", [&] { decimation.apply(contour, keep, 0, n); }, typeid(UsageError),
         std::nullopt, "Invalid span"},
        {"flags of another count", [&] { decimation.apply(contour, wrongCount, 0, n - 2); },
         typeid(UsageError), std::nullopt, "Invalid span"},
    });
  }
}

// The subdivision nests half as deep as the spiral is long (10 000 spans);
// a thread with a 256 KB stack runs it all the same. The nested spans cost
// O(n^2), hence 2 10^4 vertices rather than more.
TEST(DouglasPeuckerDepth, ALongSpiralOnASmallStack) {
  struct Run {
    Curve<float> curve = goldenSpiral<float>(20000);
    int before = curve.getSize();
  } run;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  const auto body = [](void* argument) -> void* {
    DouglasPeuckerCurveDecimation<float> decimation;
    decimation.apply(static_cast<Run*>(argument)->curve);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  // No three vertices of the spiral are collinear.
  EXPECT_EQ(run.curve.getSize(), run.before);
}

TEST(CollinearRemoval, OnePassOrUntilNothingMoves) {
  struct Case {
    const char* name;
    Points<int> points;
    bool open;
    bool recursive;
    Points<int> kept;
  };
  const Case cases[] = {
      {"straight run, open", {{0, 0}, {1, 1}, {2, 2}, {5, 5}}, true, false, {{0, 0}, {5, 5}}},
      {"straight run inside a square",
       {{0, 0}, {3, 0}, {6, 0}, {10, 0}, {10, 10}, {0, 10}},
       false,
       false,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"triangle", {{0, 0}, {10, 0}, {0, 10}}, false, false, {{0, 0}, {10, 0}, {0, 10}}},
      {"two vertices, closed", {{0, 0}, {4, 4}}, false, false, {{0, 0}}},
      {"two vertices, open", {{0, 0}, {4, 4}}, true, false, {{0, 0}, {4, 4}}},
      {"duplicates",
       {{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}},
       false,
       false,
       {{0, 0}, {5, 0}, {5, 5}}},
      // Vertex 0 stays, and so does an open curve's last vertex.
      {"ends on a line, open", {{0, 0}, {2, 0}, {4, 0}}, true, false, {{0, 0}, {4, 0}}},
      {"vertex 0 on the closing line",
       {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       false,
       false,
       {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      // A spike back to vertex 0: removing its tip leaves a repeat of
      // vertex 0, which only a second pass sees.
      {"spike, one pass",
       {{0, 0}, {4, 4}, {0, 0}, {8, -4}},
       true,
       false,
       {{0, 0}, {0, 0}, {8, -4}}},
      {"spike, repeated", {{0, 0}, {4, 4}, {0, 0}, {8, -4}}, true, true, {{0, 0}, {8, -4}}},
      // A right angle whose arm product is 2^32, which 32 bits would wrap
      // to 0.
      {"right angle of long arms",
       {{0, 65536}, {0, 0}, {-65536, 0}},
       true,
       false,
       {{0, 65536}, {0, 0}, {-65536, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curve<int> curve = makeCurve(c.points, c.open);
    CurveDecimation<int> decimation;
    decimation.setRecursive(c.recursive);
    EXPECT_EQ(decimation.isRecursive(), c.recursive);
    decimation.apply(curve);
    EXPECT_EQ(walk(curve), c.kept);
    EXPECT_EQ(curve.isOpen(), c.open);
  }
  EXPECT_FALSE(CurveDecimation<int>().isRecursive());
}

}  // namespace
