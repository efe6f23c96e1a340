// Equal arc-length resampling of curves (Curve<T>::resample and
// CurveResampling<T>) and the resampling error.
#include "geometry/curveresampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <typeinfo>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

constexpr unsigned kResamplingSeed = 20240919;

template <class T>
class Resampling : public ::testing::Test {};
TYPED_TEST_SUITE(Resampling, FloatingElementTypes);

template <class T>
Points<T> square10() {
  return {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
}

// Where a point lies along a curve: the arc length from vertex 0 to the
// nearest point of the nearest edge (the closing edge last), in long
// double.
template <class T>
long double arcPosition(const Curve<T>& curve, const Vector<T>& p) {
  const int n = curve.getSize();
  const int edges = curve.isOpen() ? n - 1 : n;
  long double start = 0;
  long double best = std::numeric_limits<long double>::infinity();
  long double position = 0;
  for (int k = 0; k < edges; ++k) {
    const Vector<T>& a = curve[k];
    const Vector<T>& b = curve[(k + 1) % n];
    long double dd = 0, dw = 0;
    for (int c = 0; c < a.getSize(); ++c) {
      dd += (long double)(b[c] - a[c]) * (b[c] - a[c]);
      dw += (long double)(b[c] - a[c]) * (p[c] - a[c]);
    }
    const long double t = dd == 0 ? 0 : std::clamp(dw / dd, 0.0L, 1.0L);
    long double distance = 0;
    for (int c = 0; c < a.getSize(); ++c) {
      const long double d = a[c] + t * (b[c] - a[c]) - p[c];
      distance += d * d;
    }
    if (distance < best) {
      best = distance;
      position = start + t * std::sqrt(dd);
    }
    start += std::sqrt(dd);
  }
  return position;
}

TYPED_TEST(Resampling, SquareCornersAndMidpoints) {
  using T = TypeParam;
  const Curve<T> square = makeCurve(square10<T>(), false);
  const Curve<T> eight = square.resample(8);
  EXPECT_TRUE(eight.isClosed());
  EXPECT_NE(eight.getServer(), square.getServer());
  EXPECT_EQ(walk(eight),
            (Points<T>{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}}));
  EXPECT_EQ(walk(square.resample(1)), (Points<T>{{0, 0}}));
  EXPECT_EQ(square.resample(0).getSize(), 0);

  // A repeated vertex is a step of length 0, passed over.
  const Curve<T> repeated = makeCurve<T>({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
  EXPECT_EQ(walk(repeated.resample(7)), walk(square.resample(7)));
}

TYPED_TEST(Resampling, PolylineEndsStayExactly) {
  using T = TypeParam;
  const Curve<T> line = makeCurve<T>({{0, 0}, {10, 0}}, true);
  struct Case {
    int n;
    Points<T> expected;
  };
  for (const Case& c : {Case{3, {{0, 0}, {5, 0}, {10, 0}}}, Case{2, {{0, 0}, {10, 0}}},
                        Case{1, {{10, 0}}}, Case{0, {}}}) {
    const Curve<T> result = line.resample(c.n);
    EXPECT_TRUE(result.isOpen());
    EXPECT_EQ(walk(result), c.expected) << c.n;
  }
  const Curve<T> bent = makeCurve<T>({{0, 0}, {3, 0}, {3, 3}, {3, 6}}, true);
  EXPECT_EQ(walk(bent.resample(5)),
            (Points<T>{{0, 0}, {T(2.25), 0}, {3, T(1.5)}, {3, T(3.75)}, {3, 6}}));
  // A position on a source vertex is that vertex itself.
  EXPECT_EQ(walk(bent.resample(4)), walk(bent));
}

// Random polygons and polylines: the count, the kept vertices, and equal
// arc-length steps between the outputs.
TYPED_TEST(Resampling, OutputsLieAtEqualArcLengthSteps) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kResamplingSeed);
  std::mt19937 engine(kResamplingSeed);
  for (int trial = 0; trial < 20; ++trial) {
    const bool open = trial % 2 == 1;
    const int space = 2 + trial % 2;
    const Curve<T> source(randomPointList<T>(engine, 5 + trial, space, -20, 20, Coordinates::Real),
                          open);
    const int n = 3 + 7 * trial;
    const Curve<T> result = source.resample(n);
    ASSERT_EQ(result.getSize(), n);
    EXPECT_EQ(result.isOpen(), open);
    EXPECT_EQ(result.getSpace(), space);
    EXPECT_EQ(elements(result[0]), elements(source[0]));
    if (open) {
      EXPECT_EQ(elements(result[n - 1]), elements(source[source.getSize() - 1]));
    }
    const long double total = static_cast<long double>(source.length());
    const long double step = total / (open ? n - 1 : n);
    for (int k = 0; k < n; ++k)
      ASSERT_NEAR(double(arcPosition(source, result[k])), double(k * step), 2e-3 * double(total))
          << "trial " << trial << " vertex " << k;
  }
}

TYPED_TEST(Resampling, TargetsAreOverwrittenInPlaceOrRebuilt) {
  using T = TypeParam;
  const Curve<T> square = makeCurve(square10<T>(), false);
  const CurveResampling<T> resampling;

  // The right space and count: the target's own server is written, and a
  // shape sharing it sees the new coordinates.
  Curve<T> target(2, 4, 0, 0, true);
  const Curve<T> sharer(target);
  VertexServer<T>* const server = target.getServer();
  resampling.apply(square, target, 4);
  EXPECT_EQ(target.getServer(), server);
  EXPECT_TRUE(target.isClosed());
  EXPECT_EQ(walk(sharer), square10<T>());

  // An empty target is rebuilt with the source's space and flag.
  Curve<T> empty;
  resampling.apply(makeCurve(square10<T>(), true), empty, 3);
  EXPECT_TRUE(empty.isOpen());
  EXPECT_EQ(empty.getSpace(), 2);
  EXPECT_EQ(walk(empty), (Points<T>{{0, 0}, {10, 5}, {0, 10}}));

  // The member form keeps the target whatever its space.
  Curve<T> wide(3, 3, 0, 0, false);
  makeCurve<T>({{0, 0}, {4, 0}}, true).resample(wide);
  EXPECT_TRUE(wide.isOpen());
  EXPECT_EQ(walk(wide), (Points<T>{{0, 0}, {2, 0}, {4, 0}}));
}

// A curve resampled into itself, or into a copy sharing its server, reads
// its original vertices throughout.
TYPED_TEST(Resampling, ASourceSharingTheTargetIsReadIntact) {
  using T = TypeParam;
  const Points<T> rectangle = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
  Curve<T> self = makeCurve(rectangle, false);
  const Curve<T> copy(self);
  self.resample(self);
  EXPECT_EQ(walk(self), (Points<T>{{0, 0}, {15, 0}, {20, 10}, {5, 10}}));
  EXPECT_EQ(walk(copy), walk(self));
  Curve<T> again = makeCurve(rectangle, false);
  CurveResampling<T>().apply(again, again, 6);
  EXPECT_EQ(walk(again), (Points<T>{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}));
}

// Sources of no length, and outputs whose running sum rounds beyond the
// end, stay within the source.
TYPED_TEST(Resampling, DegenerateSourcesAndLongOutputs) {
  using T = TypeParam;
  const Points<T> point = {{3, 4}, {3, 4}, {3, 4}, {3, 4}};
  EXPECT_EQ(walk(makeCurve(point, false).resample(5)), (Points<T>(5, {3, 4})));
  EXPECT_EQ(walk(makeCurve(point, true).resample(4)), (Points<T>(4, {3, 4})));
  EXPECT_EQ(walk(makeCurve<T>({{1, 1}}, false).resample(3)), (Points<T>(3, {1, 1})));
}

// A float running sum of 10^5 steps of 10^-4 drifts past the end of the
// line (from step 99 937 on); the search then stops at the last edge, and
// AddressSanitizer watches the table. (Over 10^6 steps the sum falls short
// of the end instead.)
TEST(LongResampling, TheRunningSumNeverLeavesThePolyline) {
  const int n = 100001;
  const Curve<float> line = makeCurve<float>({{0, 0}, {10, 0}}, true).resample(n);
  ASSERT_EQ(line.getSize(), n);
  bool increasing = true;
  int atTheEnd = 0;
  for (int k = 1; k < n; ++k) {
    increasing = increasing && line[k - 1][0] <= line[k][0] && line[k][0] <= 10.0f;
    atTheEnd += line[k][0] == 10.0f;
  }
  EXPECT_TRUE(increasing);
  EXPECT_GT(atTheEnd, 1);
  EXPECT_EQ(line[n - 1][0], 10.0f);
}

TYPED_TEST(Resampling, RefusedCounts) {
  using T = TypeParam;
  Curve<T> target = makeCurve<T>({{7, 7}}, true);
  const Curve<T> square = makeCurve(square10<T>(), false);
  const Curve<T> empty(2, 0, 0, 0, false);
  const CurveResampling<T> resampling;
  expectErrors(
      {
          {"negative count", [&] { (void)square.resample(-1); }, typeid(UsageError),
           "Curve<T> Curve<T>::resample(int) const", "Negative vertex count"},
          {"negative count, filter", [&] { resampling.apply(square, target, -2); },
           typeid(UsageError), std::nullopt, "Negative vertex count"},
          {"empty source", [&] { (void)empty.resample(3); }, typeid(SizeError), std::nullopt,
           "This shape contains no vertex"},
          {"empty source, filter", [&] { resampling.apply(empty, target, 3); }, typeid(SizeError),
           std::nullopt, "This shape contains no vertex"},
          {"empty source into a target", [&] { empty.resample(target); }, typeid(SizeError),
           std::nullopt, "This shape contains no vertex"},
      },
      [&] {
        EXPECT_TRUE(target.isOpen());
        EXPECT_EQ(walk(target), (Points<T>{{7, 7}}));
      });
  resampling.apply(empty, target, 0);
  EXPECT_EQ(target.getSize(), 0);
}

TYPED_TEST(Resampling, ErrorAgainstAReference) {
  using T = TypeParam;
  const Curve<T> square = makeCurve(square10<T>(), false).resample(12);
  Vector<T> error;
  square.resamplingError(square, error, 0, 1);
  EXPECT_EQ(elements(error), std::vector<T>(12, T(0)));

  // A curve one unit above the reference's bottom edge.
  const Curve<T> shifted = makeCurve<T>({{0, 1}, {5, 1}, {10, 1}}, true);
  shifted.resamplingError(makeCurve<T>({{0, 0}, {10, 0}}, true), error, 0, 1);
  EXPECT_EQ(elements(error), (std::vector<T>{0, 1, 1}));

  // A reference edge of no length measures to its point.
  const Curve<T> stuck = makeCurve<T>({{0, 0}, {0, 0}, {0, 0}}, true);
  makeCurve<T>({{0, 0}, {3, 4}}, true).resamplingError(stuck, error, 0, 1);
  EXPECT_EQ(elements(error), (std::vector<T>{0, 5}));

  expectErrorWhat<SizeError>(
      [&] {
        square.resamplingError(makeCurve<T>({{0, 0}}, false), error, 0, 1);
      },
      "The reference curve has fewer than two vertices");
}

TEST(IntResampling, IsRefused) {
  const Curve<int> closed = makeCurve<int>({{0, 0}, {10, 0}, {10, 10}}, false);
  const Curve<int> open = makeCurve<int>({{0, 0}, {10, 0}}, true);
  Vector<int> error;
  const char* const what = "Method not available for type 'int'";
  expectErrors({
      {"closed", [&] { (void)closed.resample(4); }, typeid(TypeError),
       "void Curve<T>::resamplePolygon(Curve&) const", what},
      {"open", [&] { (void)open.resample(4); }, typeid(TypeError), "int Vector<int>::norm() const",
       what},
      {"error", [&] { closed.resamplingError(open, error, 0, 1); }, typeid(TypeError),
       "void Curve<int>::resamplingError(...) const", what},
  });
}

}  // namespace
