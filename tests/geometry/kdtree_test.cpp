// KDTree<T>: answers against exhaustive search, the tie rules, the servers
// it indexes, and its errors.
#include "geometry/kdtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "kdtreetesting.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

constexpr unsigned kTreeSeed = 20240611;

template <class T>
class KDTreeTest : public ::testing::Test {};
TYPED_TEST_SUITE(KDTreeTest, ShapeElementTypes);

template <class T>
class KDTreeFloatingTest : public ::testing::Test {};
TYPED_TEST_SUITE(KDTreeFloatingTest, FloatingElementTypes);

// Integer coordinates are whole, so that equal distances are frequent.
template <class T>
Vector<T> randomPoint(std::mt19937& rng, int space, double range) {
  return randomVector<T>(rng, space, -range, range, Coordinates::Real);
}

template <class T>
Vertices<T> randomList(std::mt19937& rng, int n, int space) {
  return randomPointList<T>(rng, n, space, -50, 50, Coordinates::Real);
}

// How many positions of the shape name each vertex object.
template <class T>
std::map<const Vector<T>*, int> vertexCounts(const Shape<T>& shape) {
  std::map<const Vector<T>*, int> counts;
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++) ++counts[it.current()];
  return counts;
}

// Both queries agree with exhaustive search up to the choice among equally
// near vertices: the same distances, and vertices of the shape, each listed
// no more often than the shape names it.
template <class T>
void expectBruteForceAnswers(KDTree<T>& tree, const Shape<T>& shape, const Vector<T>& point,
                             int k) {
  const std::vector<T> expected = bruteForceDistances(shape, point);
  std::map<const Vector<T>*, int> unused = vertexCounts(shape);

  const Vector<T>& nearest = tree.nearestVertex(point);
  EXPECT_EQ(nearest.sdistance(point), expected[0]);
  EXPECT_EQ(unused.count(&nearest), 1u) << "not a vertex of the shape";

  Vertices<T> result;
  tree.nearestVertices(result, point, k);
  ASSERT_EQ(result.getSize(), k);
  for (int i = 0; i < k; ++i) {
    EXPECT_EQ(result[i].sdistance(point), expected[i]) << "rank " << i;
    EXPECT_GT(unused[&result[i]]--, 0) << "rank " << i << " lists a vertex once too often";
  }
}

TYPED_TEST(KDTreeTest, MatchesBruteForceOnRandomSets) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kTreeSeed);
  std::mt19937 rng(kTreeSeed);
  for (const int space : {1, 2, 3, 5}) {
    for (const int n : {1, 2, 3, 6, 7, 8, 15, 100, 700}) {
      SCOPED_TRACE(testing::Message() << "space " << space << ", n " << n);
      Vertices<T> list = randomList<T>(rng, n, space);
      KDTree<T> tree;
      tree.setShape(list);
      tree.build();
      EXPECT_EQ(tree.getShape(), &list);
      for (int query = 0; query < 30; ++query) {
        // Every third query sits on a vertex: offsets of 0 at some nodes.
        const Vector<T> point =
            query % 3 == 0 ? Vector<T>(list[query % n]) : randomPoint<T>(rng, space, 70);
        for (const int k : {1, std::min(n, 8), n}) expectBruteForceAnswers(tree, list, point, k);
      }
    }
  }
}

// Distinct keys on every axis (each axis a permutation of 0 .. n-1) and
// integer query points, so that equal distances abound.
TYPED_TEST(KDTreeTest, SameChoicesAsTheReferenceTreeAmongTies) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kTreeSeed);
  std::mt19937 rng(kTreeSeed);
  for (const int space : {2, 3}) {
    const int n = 150;
    Points<T> points(n, std::vector<T>(space));
    for (int k = 0; k < space; ++k) {
      std::vector<int> keys(n);
      for (int i = 0; i < n; ++i) keys[i] = i;
      std::shuffle(keys.begin(), keys.end(), rng);
      for (int i = 0; i < n; ++i) points[i][k] = static_cast<T>(keys[i]);
    }
    Vertices<T> list = makeList<T>(points);
    KDTree<T> tree;
    tree.setShape(list);
    tree.build();
    const ReferenceTree<T> reference(points);
    std::uniform_int_distribution<int> coordinate(-5, n + 5);
    for (int query = 0; query < 200; ++query) {
      std::vector<T> p(space);
      for (T& x : p) x = static_cast<T>(coordinate(rng));
      EXPECT_EQ(&tree.nearestVertex(vec(p)), &list[reference.nearest(p)]);
      for (const int k : {1, 6, 40, n}) {
        Vertices<T> result;
        tree.nearestVertices(result, vec(p), k);
        EXPECT_EQ(entries(result), reference.kNearest(p, k)) << "k " << k;
      }
    }
  }
}

// Entries in another order than the server's, some repeated, on a server
// with vertices the list does not name: answers are the list's vertices.
TYPED_TEST(KDTreeTest, IndexesTheListEntriesNotTheServer) {
  using T = TypeParam;
  std::mt19937 rng(kTreeSeed);
  Vertices<T> list = randomList<T>(rng, 200, 3);
  std::vector<int> entries;
  for (int i = 199; i >= 0; i -= 3) entries.push_back(i);
  entries.push_back(entries.front());
  list.setSize(static_cast<int>(entries.size()), false);
  for (std::size_t i = 0; i < entries.size(); ++i) list.setIndex(static_cast<int>(i), entries[i]);

  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  for (int query = 0; query < 50; ++query) {
    const Vector<T> point = randomPoint<T>(rng, 3, 60);
    expectBruteForceAnswers(tree, list, point, 5);
    Vertices<T> result;
    tree.nearestVertices(result, point, 5);
    EXPECT_EQ(result.getServer(), list.getServer());
    for (int i = 0; i < 5; ++i)
      EXPECT_NE(std::find(entries.begin(), entries.end(), result.getIndex(i)), entries.end());
  }
}

// A stack sized with no level keeps an unused server of its own; levels
// appended from point lists stand on the lists' server, which the tree must
// read.
TYPED_TEST(KDTreeTest, StackWhoseLevelsShareAnotherServer) {
  using T = TypeParam;
  std::mt19937 rng(kTreeSeed);
  const Vertices<T> all = randomList<T>(rng, 60, 3);
  Vertices<T> first(all);
  Vertices<T> second(all);
  first.removeOutside(0, 24);
  second.removeOutside(25, 59);
  VertexStack<T> stack(3, 0, 0, 0, 0);
  stack.append(first);
  stack.append(second);
  ASSERT_NE(stack.getServer(), all.getServer());

  KDTree<T> tree;
  tree.setShape(stack);
  tree.build();
  for (int query = 0; query < 40; ++query)
    expectBruteForceAnswers(tree, stack, randomPoint<T>(rng, 3, 60), 8);
  Vertices<T> result;
  tree.nearestVertices(result, randomPoint<T>(rng, 3, 60), 3);
  EXPECT_EQ(result.getServer(), all.getServer());
}

TYPED_TEST(KDTreeTest, StackLevelsOnSeveralServersAreRefused) {
  using T = TypeParam;
  VertexStack<T> stack = makeStack<T>({{{0, 0}, {1, 0}}, {{0, 1}}}, 2);
  KDTree<T> tree;
  tree.setShape(stack);
  tree.build();

  // A level from a list on its own server makes a second server.
  stack.append(makeList<T>({{5, 5}}));
  KDTree<T> other;
  expectError<UsageError>([&] { other.setShape(stack); }, "void KDTree<T>::setShape(Shape<T>&)",
                          "The shape is indexed on several servers");
  EXPECT_EQ(other.getShape(), nullptr);
  expectError<UsageError>([&] { tree.build(); }, "void KDTree<T>::build()",
                          "The shape is indexed on several servers");
  // The failed build kept the tree of the first three vertices.
  EXPECT_EQ(elements(tree.nearestVertex(vec<T>({5, 4}))), (std::vector<T>{1, 0}));
}

// All keys equal on every axis: every split is a tie.
TYPED_TEST(KDTreeTest, CoincidentVertices) {
  using T = TypeParam;
  Vertices<T> list = makeList<T>(Points<T>(9, std::vector<T>{2, 3}));
  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  EXPECT_EQ(elements(tree.nearestVertex(vec<T>({7, -1}))), (std::vector<T>{2, 3}));
  Vertices<T> result;
  tree.nearestVertices(result, vec<T>({0, 0}), 9);
  std::vector<int> indexes = entries(result);
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Two vertices (0, 0) and (2, 0): the root holds (2, 0), the one that sorts
// last on the axis of larger extent, and its left child (0, 0). From (1, 0)
// both are at squared distance 1. nearestVertex is seeded with the root,
// which an equal distance never displaces; the k-nearest search examines the
// left child first (offset -1) and puts the root after its equal.
TYPED_TEST(KDTreeTest, TiesFollowTheSearchOrder) {
  using T = TypeParam;
  Vertices<T> list = makeList<T>({{0, 0}, {2, 0}});
  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  EXPECT_EQ(&tree.nearestVertex(vec<T>({1, 0})), &list[1]);
  Vertices<T> result;
  tree.nearestVertices(result, vec<T>({1, 0}), 2);
  EXPECT_EQ(entries(result), (std::vector<int>{0, 1}));
  tree.nearestVertices(result, vec<T>({1, 0}), 1);
  EXPECT_EQ(entries(result), (std::vector<int>{0}));
}

TYPED_TEST(KDTreeTest, RebuildFollowsTheShape) {
  using T = TypeParam;
  std::mt19937 rng(kTreeSeed);
  Vertices<T> small = makeList<T>({{0, 0}, {1, 1}, {2, 2}});
  Vertices<T> large = randomList<T>(rng, 40, 2);
  KDTree<T> tree;
  tree.setShape(small);
  tree.build();
  tree.setShape(large);
  tree.build();
  for (int query = 0; query < 20; ++query)
    expectBruteForceAnswers(tree, large, randomPoint<T>(rng, 2, 60), 40);

  // Vertices added since are indexed by the next build.
  large.append(vec<T>({500, 500}));
  EXPECT_NE(elements(tree.nearestVertex(vec<T>({499, 499}))), (std::vector<T>{500, 500}));
  tree.build();
  EXPECT_EQ(elements(tree.nearestVertex(vec<T>({499, 499}))), (std::vector<T>{500, 500}));
}

// The tree's reference keeps the vertices alive after the shape is gone.
TYPED_TEST(KDTreeTest, OutlivesItsShape) {
  using T = TypeParam;
  KDTree<T> tree;
  {
    Vertices<T> list = makeList<T>({{0, 0, 0}, {4, 4, 4}});
    tree.setShape(list);
    tree.build();
  }
  EXPECT_EQ(elements(tree.nearestVertex(vec<T>({3, 3, 3}))), (std::vector<T>{4, 4, 4}));
  Vertices<T> result;
  tree.nearestVertices(result, vec<T>({3, 3, 3}), 2);
  EXPECT_EQ(elements(result[1]), (std::vector<T>{0, 0, 0}));
}

TYPED_TEST(KDTreeTest, BadInput) {
  using T = TypeParam;
  const char* const nearestWhere =
      "const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>&) const";
  const char* const verticesWhere =
      "void KDTree<T>::nearestVertices(Vertices<T>&, const Vector<T>&, int)";
  Vertices<T> list = makeList<T>({{0, 0}, {1, 0}, {0, 1}});
  Vertices<T> result = makeList<T>({{7, 7}});
  KDTree<T> tree;

  expectError<UsageError>([&] { tree.build(); }, "void KDTree<T>::build()", "No shape is set");
  expectError<UsageError>(
      [&] {
        tree.nearestVertex(vec<T>({0, 0}));
      },
      nearestWhere, "The tree is not built");
  expectError<UsageError>(
      [&] {
        tree.nearestVertices(result, vec<T>({0, 0}), 1);
      },
      verticesWhere, "The tree is not built");
  Vertices<T> empty(2, 0, 0, 0);
  expectError<UsageError>([&] { tree.setShape(empty); }, "void KDTree<T>::setShape(Shape<T>&)",
                          "The shape is empty");

  tree.setShape(list);
  tree.build();
  for (const int k : {0, -1, 4}) {
    expectError<ValueError>(
        [&] {
          tree.nearestVertices(result, vec<T>({0, 0}), k);
        },
        verticesWhere, "k must lie between 1 and the number of indexed vertices");
  }
  expectError<SizeError>([&] { tree.nearestVertex(vec<T>({0})); }, nearestWhere,
                         "Point has fewer coordinates than the space");
  expectError<SizeError>([&] { tree.nearestVertices(result, vec<T>({0}), 1); }, verticesWhere,
                         "Point has fewer coordinates than the space");
  expectError<SizeError>(
      [&] {
        tree.nearestVertex(vec<T>({0, 0, 0}));
      },
      "T Vector<T>::sdistance(const Vector&) const", "The two vectors have different sizes");
  EXPECT_EQ(elements(result[0]), (std::vector<T>{7, 7})) << "result changed by a failed query";

  // Emptied after setShape: the build fails and the old tree still answers.
  list.setSize(0, false);
  expectError<UsageError>([&] { tree.build(); }, "void KDTree<T>::build()", "The shape is empty");
  EXPECT_EQ(elements(tree.nearestVertex(vec<T>({0, 2}))), (std::vector<T>{0, 1}));
}

TYPED_TEST(KDTreeTest, ShortVertexOrNoDimensionFailsTheBuild) {
  using T = TypeParam;
  Vertices<T> list = makeList<T>({{0, 0}, {1, 1}});
  list.append(vec<T>({5}));
  KDTree<T> tree;
  tree.setShape(list);
  expectError<SizeError>([&] { tree.build(); }, "void KDTree<T>::build()",
                         "Incompatible vector dimensions");

  Vertices<T> flat(0, 3, 0, 0);
  tree.setShape(flat);
  expectError<SizeError>([&] { tree.build(); }, "void KDTree<T>::build()",
                         "Shape has vertices but dimension 0");
}

// Squared offsets near 10^16 overflow a 32-bit int; the int tree must still
// find the true nearest vertex (checked against 64-bit arithmetic).
TEST(KDTreeInt, LargeCoordinatesDoNotOverflow) {
  std::mt19937 rng(kTreeSeed);
  std::uniform_int_distribution<int> coordinate(-100000000, 100000000);
  Vertices<int> list(3, 300, 0, 0);
  for (int i = 0; i < 300; ++i)
    for (int k = 0; k < 3; ++k) list[i][k] = coordinate(rng);
  KDTree<int> tree;
  tree.setShape(list);
  tree.build();
  const auto distance = [](const Vector<int>& a, const Vector<int>& b) {
    long long sum = 0;
    for (int k = 0; k < 3; ++k)
      sum += (static_cast<long long>(a[k]) - b[k]) * (static_cast<long long>(a[k]) - b[k]);
    return sum;
  };
  for (int query = 0; query < 100; ++query) {
    Vector<int> point(3);
    for (int k = 0; k < 3; ++k) point[k] = coordinate(rng);
    long long best = std::numeric_limits<long long>::max();
    for (int i = 0; i < 300; ++i) best = std::min(best, distance(list[i], point));
    EXPECT_EQ(distance(tree.nearestVertex(point), point), best);
    Vertices<int> result;
    tree.nearestVertices(result, point, 300);
    for (int i = 1; i < 300; ++i)
      EXPECT_LE(distance(result[i - 1], point), distance(result[i], point));
  }
}

// Vertices with a NaN coordinate count as farthest: they never displace a
// finite answer, and they still fill the last slots when k asks for them.
TYPED_TEST(KDTreeFloatingTest, NotANumberVerticesComeLast) {
  using T = TypeParam;
  std::mt19937 rng(kTreeSeed);
  Vertices<T> list = randomList<T>(rng, 120, 2);
  std::set<int> nanIndexes;
  for (int i = 0; i < 120; i += 7) {
    list[i][i % 2] = std::numeric_limits<T>::quiet_NaN();
    nanIndexes.insert(i);
  }
  // The oracle: the finite vertices only, as a view on the same server.
  Vertices<T> finite(list);
  finite.setSize(0, false);
  for (int i = 0; i < 120; ++i)
    if (nanIndexes.count(i) == 0) {
      finite.setSize(finite.getSize() + 1, false);
      finite.setIndex(finite.getSize() - 1, i);
    }

  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  const int numFinite = finite.getSize();
  for (int query = 0; query < 40; ++query) {
    const Vector<T> point = randomPoint<T>(rng, 2, 60);
    const std::vector<T> expected = bruteForceDistances<T>(finite, point);
    EXPECT_EQ(tree.nearestVertex(point).sdistance(point), expected[0]);
    Vertices<T> result;
    tree.nearestVertices(result, point, 120);
    std::set<int> seen;
    for (int i = 0; i < 120; ++i) {
      seen.insert(result.getIndex(i));
      if (i < numFinite)
        EXPECT_EQ(result[i].sdistance(point), expected[i]) << "rank " << i;
      else
        EXPECT_EQ(nanIndexes.count(result.getIndex(i)), 1u) << "rank " << i;
    }
    EXPECT_EQ(seen.size(), 120u);
  }
}

}  // namespace
