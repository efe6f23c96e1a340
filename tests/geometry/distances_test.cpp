// Shape distances and nearest neighbours, against direct vertex-by-vertex
// searches and the edge cases of ties, coincident vertices and empty shapes.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/valueerror.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

// Tests the distance members of shapes over every shape element type, with a second fixture over
// floating types for results that need roots or means. Nearest neighbours, towards another shape
// or within one, are checked against firstNearest, a vertex-by-vertex reference walk, on random
// stacks with ties. Smaller hand-built lists pin the edge cases: coincident vertices, empty
// shapes, size mismatches, a shape passed as its own argument, and int's refusal of real-valued
// members.
template <class T>
class Distances : public ::testing::Test {};
TYPED_TEST_SUITE(Distances, ShapeElementTypes);

template <class T>
class FloatingDistances : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingDistances, FloatingElementTypes);

// A stack of a few levels (one empty) of integer points in [-20, 20], from
// a fixed seed, so that ties occur.
template <class T>
VertexStack<T> randomStack(unsigned seed) {
  // A fixed seed makes the stack, and so every tie, the same on each run.
  std::mt19937 engine(seed);
  // Four levels, of which level 1 stays empty, so the neighbour searches must step over an empty
  // level; three levels of 15 points of 3 coordinates give 45 vertices.
  std::vector<Points<T>> levels(4);
  for (std::size_t l = 0; l < levels.size(); ++l)
    if (l != 1) levels[l] = walk(randomPointList<T>(engine, 15, 3, -20, 20, Coordinates::Whole));
  return makeStack<T>(levels, 3);
}

// The locator of the first vertex of `shape` nearest to p, optionally at a
// non-zero distance, by walking the shape directly.
template <class T>
std::vector<unsigned int> firstNearest(const Shape<T>& shape, const Vector<T>& p, bool nonZero) {
  std::vector<unsigned int> best;
  // Starting at the largest T lets the first qualifying vertex win; an empty shape, or a shape
  // with only zero distances when nonZero is set, gives back an empty locator.
  T bestDistance = std::numeric_limits<T>::max();
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++) {
    const T d = p.sdistance(*it.current());
    // Strict < keeps the first of equally near vertices in walk order, the tie rule the members
    // are held to; nonZero skips p itself and every vertex on it.
    if ((!nonZero || d > T(0)) && d < bestDistance) {
      bestDistance = d;
      best = elements(it.locator());
    }
  }
  return best;
}

TYPED_TEST(Distances, NearestNeighborsMatchADirectSearch) {
  const VertexStack<TypeParam> a = randomStack<TypeParam>(11);
  const VertexStack<TypeParam> b = randomStack<TypeParam>(12);
  const auto towardsB = a.nearestNeighbors(b);
  const auto withinA = a.nearestNeighbors();
  const Vector<TypeParam> squared = a.squareNearestNeighborDistances(b);
  // Three non-empty levels of 15 vertices each.
  ASSERT_EQ(towardsB.size(), 45u);
  int i = 0;
  // i follows the iterator's walk order, which is the order the result vectors are indexed in.
  for (ConstVertexIterator<TypeParam> it(a); it.current() != nullptr; it++, ++i) {
    const std::vector<unsigned int> nearest = firstNearest(b, *it.current(), false);
    EXPECT_EQ(elements(towardsB[i]), nearest);
    // The square distance must be that of the very vertex the reference picked.
    EXPECT_EQ(squared[i], it.current()->sdistance(b[vec(nearest)]));
    // Within one shape, the neighbour must be at a non-zero distance.
    EXPECT_EQ(elements(withinA[i]), firstNearest(a, *it.current(), true));
  }
}

TYPED_TEST(Distances, SquareDistancesPairVerticesByPosition) {
  const Vertices<TypeParam> a = makeList<TypeParam>({{0, 0}, {1, 1}, {2, 2}});
  const Vertices<TypeParam> same(a);
  // A copy with the same coordinates is accepted; only passing a itself is refused.
  EXPECT_EQ(elements(a.squareDistances(same)), (std::vector<TypeParam>{0, 0, 0}));
  const Vertices<TypeParam> b = makeList<TypeParam>({{0, 3}, {1, 1}, {0, 0}});
  // Position by position: (0,0)-(0,3) gives 9, (1,1)-(1,1) gives 0, and (2,2)-(0,0) gives 4 + 4 =
  // 8.
  EXPECT_EQ(elements(a.squareDistances(b)), (std::vector<TypeParam>{9, 0, 8}));

  const char* const where = "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const";
  expectError<ValueError>([&] { a.squareDistances(a); }, where, "Argument shape is equal to this");
  const Vertices<TypeParam> four = makeList<TypeParam>({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  expectError<SizeError>([&] { a.squareDistances(four); }, where,
                         "The two shapes have distinct sizes");
  // rmsDistance reports the same size mismatch as squareDistances.
  expectErrorWhat<SizeError>([&] { a.rmsDistance(four); }, "The two shapes have distinct sizes");
}

TYPED_TEST(FloatingDistances, RmsDistance) {
  using T = TypeParam;
  // The square distances are 25 and 0, so the root of their mean is sqrt(12.5), about 3.54.
  EXPECT_NEAR(makeList<T>({{0, 0}, {0, 0}}).rmsDistance(makeList<T>({{3, 4}, {0, 0}})),
              std::sqrt(12.5), 1e-5);
  const Vertices<T> empty(2, 0, 0, 0);
  const Vertices<T> other(2, 0, 0, 0);
  // Two empty shapes pass the size check and fail on the emptiness check.
  expectErrorWhat<SizeError>([&] { empty.rmsDistance(other); }, "This vector is empty.");
}

TEST(DistancesInt, RealValuedMembersRefuseInt) {
  const Vertices<int> a = makeList<int>({{3, 4}});
  const Vertices<int> b = makeList<int>({{0, 0}});
  EXPECT_THROW(a.rmsDistance(b), TypeError);
  expectError<TypeError>([&] { a.nearestNeighborDistances(b); },
                         "Vector<int> Shape<int>::nearestNeighborDistances(const Shape&) const",
                         "Method not available for type 'int'");
  // The outputs start at -1 so the test can see that stats writes zeros before it throws for int.
  int mean = -1;
  int maximum = -1;
  EXPECT_THROW(a.stats(mean, maximum), TypeError);
  EXPECT_EQ(mean, 0);
  EXPECT_EQ(maximum, 0);
  // An empty int shape does not throw and still gives a mean of 0.
  Vertices<int>(2, 0, 0, 0).stats(mean, maximum);
  EXPECT_EQ(mean, 0);
}

TYPED_TEST(Distances, NearestDistancesToAnotherShape) {
  const Vertices<TypeParam> a = makeList<TypeParam>({{0, 0}, {5, 0}, {9, 9}});
  const Vertices<TypeParam> b = makeList<TypeParam>({{1, 0}, {5, 2}});
  // (0,0) is 1 from (1,0); (5,0) is 4 from (5,2) against 16 from (1,0); (9,9) is 16 + 49 = 65 from
  // (5,2) against 145 from (1,0).
  EXPECT_EQ(elements(a.squareNearestNeighborDistances(b)), (std::vector<TypeParam>{1, 4, 65}));
  EXPECT_EQ(Vertices<TypeParam>(2, 0, 0, 0).squareNearestNeighborDistances(b).getSize(), 0);
  expectErrorWhat<SizeError>(
      [&] { a.squareNearestNeighborDistances(Vertices<TypeParam>(2, 0, 0, 0)); },
      "This vector is empty.");
  expectErrorWhat<ValueError>([&] { a.squareNearestNeighborDistances(a); },
                              "Argument s is equal to this");
  // A 3-coordinate shape against 2-coordinate vertices fails inside sdistance.
  const Vertices<TypeParam> wider = makeList<TypeParam>({{1, 0, 0}});
  expectError<SizeError>([&] { a.squareNearestNeighborDistances(wider); },
                         "T Vector<T>::sdistance(const Vector&) const",
                         "The two vectors have different sizes");
}

TYPED_TEST(FloatingDistances, NearestNeighborDistancesAreRoots) {
  using T = TypeParam;
  const Vertices<T> a = makeList<T>({{0, 0}, {3, 4}});
  const Vertices<T> b = makeList<T>({{0, 1}});
  // (0,0) is 1 from (0,1); (3,4) is 9 + 9 = 18 away, whose root is returned.
  EXPECT_EQ(elements(a.nearestNeighborDistances(b)), (std::vector<T>{1, std::sqrt(T(18))}));
}

TYPED_TEST(Distances, NearestDistancesWithinOneShape) {
  EXPECT_EQ(Vertices<TypeParam>(2, 0, 0, 0).squareNearestNeighborDistances().getSize(), 0);
  // A lone vertex has no other vertex and gets 0.
  EXPECT_EQ(elements(makeList<TypeParam>({{4, 4}}).squareNearestNeighborDistances()),
            (std::vector<TypeParam>{0}));
  // Coincident vertices count as distance 0 here, although nearestNeighbors skips them.
  EXPECT_EQ(elements(makeList<TypeParam>({{4, 4}, {4, 4}}).squareNearestNeighborDistances()),
            (std::vector<TypeParam>{0, 0}));
  EXPECT_EQ(elements(makeList<TypeParam>({{0, 0}, {2, 0}}).squareNearestNeighborDistances()),
            (std::vector<TypeParam>{4, 4}));
  // (9,0) has (2,0) as its nearest vertex, 7 away, which gives 49.
  EXPECT_EQ(
      elements(makeList<TypeParam>({{0, 0}, {2, 0}, {9, 0}}).squareNearestNeighborDistances()),
      (std::vector<TypeParam>{4, 4, 49}));
}

TYPED_TEST(Distances, NearestNeighborsSkipCoincidentVertices) {
  const auto same = makeList<TypeParam>({{1, 1}, {1, 1}}).nearestNeighbors();
  EXPECT_EQ(same[0].getSize(), 0);
  EXPECT_EQ(same[1].getSize(), 0);
  EXPECT_EQ(makeList<TypeParam>({{1, 1}}).nearestNeighbors()[0].getSize(), 0);

  const Vertices<TypeParam> list = makeList<TypeParam>({{0, 0}, {3, 0}, {0, 0}, {-3, 0}});
  const auto nearest = list.nearestNeighbors();
  // Vertex 0 skips vertex 2 on the same spot; (3,0) and (-3,0) tie at 9, and the first, vertex 1,
  // wins.
  EXPECT_EQ(elements(nearest[0]), (std::vector<unsigned int>{1}));
  // Vertex 1 ties between vertices 0 and 2, both at (0,0), and keeps vertex 0.
  EXPECT_EQ(elements(nearest[1]), (std::vector<unsigned int>{0}));

  // Towards itself, each vertex finds the first vertex at its coordinates.
  const auto self = list.nearestNeighbors(list);
  EXPECT_EQ(elements(self[2]), (std::vector<unsigned int>{0}));
  // Vertex 3 has no earlier twin and finds itself.
  EXPECT_EQ(elements(self[3]), (std::vector<unsigned int>{3}));
  // An empty shape gives an empty result rather than an error.
  EXPECT_TRUE(Vertices<TypeParam>(2, 0, 0, 0).nearestNeighbors(list).empty());
  expectErrorWhat<SizeError>([&] { list.nearestNeighbors(Vertices<TypeParam>(2, 0, 0, 0)); },
                             "The other shape contains no vertex");
}

TYPED_TEST(FloatingDistances, StatsGivesMeanAndLargestNorm) {
  using T = TypeParam;
  T mean = -1;
  T maximum = -1;
  // The norms are 5 and 0, so the mean is 2.5 and the largest is 5.
  makeList<T>({{3, 4}, {0, 0}}).stats(mean, maximum);
  EXPECT_EQ(mean, T(2.5));
  EXPECT_EQ(maximum, T(5));
  // An empty shape overwrites both outputs with 0.
  Vertices<T>(2, 0, 0, 0).stats(mean, maximum);
  EXPECT_EQ(mean, T(0));
  EXPECT_EQ(maximum, T(0));
}

}  // namespace
