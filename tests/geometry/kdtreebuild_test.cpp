// KDTree<T>: the build against the plain build it replaced (the same
// answers, ties on axes and in distance included, in every space), and the
// k-th nearest distance against the k-nearest query, exhaustive search and
// concurrent callers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "geometry/kdtree.h"
#include "kdtreetesting.h"
#include "support/plainkdtree.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

constexpr unsigned kBuildSeed = 20250220;

template <class T>
class KDTreeBuildTest : public ::testing::Test {};
TYPED_TEST_SUITE(KDTreeBuildTest, ShapeElementTypes);

// n points of whole coordinates in [-range, range]: with a small range,
// equal keys on every axis and equal distances abound, and some points
// coincide.
template <class T>
Points<T> wholePoints(std::mt19937& rng, int n, int space, int range) {
  std::uniform_int_distribution<int> coordinate(-range, range);
  Points<T> points(static_cast<std::size_t>(n), std::vector<T>(static_cast<std::size_t>(space)));
  for (auto& point : points)
    for (T& x : point) x = static_cast<T>(coordinate(rng));
  return points;
}

// Spaces 1 to 4 select on whole records, 5 on flat rows.
TYPED_TEST(KDTreeBuildTest, SameAnswersAsThePlainBuildAmongTies) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kBuildSeed);
  std::mt19937 rng(kBuildSeed);
  for (const int space : {1, 2, 3, 4, 5}) {
    for (const int n : {1, 2, 3, 7, 8, 60, 400}) {
      for (const int range : {1, 3, 20}) {
        SCOPED_TRACE(testing::Message() << "space " << space << ", n " << n << ", range " << range);
        const Points<T> points = wholePoints<T>(rng, n, space, range);
        Vertices<T> list = makeList<T>(points);
        KDTree<T> tree;
        tree.setShape(list);
        tree.build();
        const PlainKDTreeBuild<T> plain(list);
        const ReferenceTree<T> reference(points, plain.nodes(), plain.axes());
        for (int query = 0; query < 12; ++query) {
          const std::vector<T> p = wholePoints<T>(rng, 1, space, range + 1)[0];
          EXPECT_EQ(&tree.nearestVertex(vec(p)), &list[reference.nearest(p)]);
          for (const int k : {1, std::min(n, 5), std::min(n, 40)}) {
            Vertices<T> result;
            tree.nearestVertices(result, vec(p), k);
            EXPECT_EQ(entries(result), reference.kNearest(p, k)) << "k " << k;
          }
        }
      }
    }
  }
}

// The same shape built twice, and a copy of it on its own server, give the
// same tree: the answers name the same positions.
TYPED_TEST(KDTreeBuildTest, RebuildingGivesTheSameTree) {
  using T = TypeParam;
  std::mt19937 rng(kBuildSeed + 1);
  const Points<T> points = wholePoints<T>(rng, 500, 3, 2);
  Vertices<T> list = makeList<T>(points);
  Vertices<T> copy = makeList<T>(points);
  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  KDTree<T> other;
  other.setShape(copy);
  other.build();
  for (int query = 0; query < 30; ++query) {
    const Vector<T> p = vec(wholePoints<T>(rng, 1, 3, 3)[0]);
    Vertices<T> first;
    Vertices<T> second;
    tree.nearestVertices(first, p, 12);
    other.nearestVertices(second, p, 12);
    EXPECT_EQ(entries(first), entries(second));
    tree.build();
    EXPECT_EQ(&tree.nearestVertex(p), &list[first.getIndex(0)]);
  }
}

// The distance of the last entry of nearestVertices, and the k-th of the
// exhaustive list, for k on both sides of the 16 slots kept on the stack.
TYPED_TEST(KDTreeBuildTest, KthNearestSquaredDistance) {
  using T = TypeParam;
  using Distance = typename KDTree<T>::Distance;
  SCOPED_TRACE(testing::Message() << "seed " << kBuildSeed);
  std::mt19937 rng(kBuildSeed + 2);
  for (const int space : {2, 3, 5}) {
    for (const Coordinates kind : {Coordinates::Whole, Coordinates::Real}) {
      Vertices<T> list = randomPointList<T>(rng, 300, space, -20, 20, kind);
      KDTree<T> tree;
      tree.setShape(list);
      tree.build();
      for (int query = 0; query < 20; ++query) {
        const Vector<T> p = randomVector<T>(rng, space, -25, 25, kind);
        const std::vector<T> expected = bruteForceDistances<T>(list, p);
        for (const int k : {1, 2, 5, 16, 17, 60, 300}) {
          SCOPED_TRACE(testing::Message() << "space " << space << ", k " << k);
          const Distance distance = tree.kthNearestSquaredDistance(p, k);
          Vertices<T> result;
          tree.nearestVertices(result, p, k);
          EXPECT_EQ(distance, static_cast<Distance>(result[k - 1].sdistance(p)));
          EXPECT_EQ(distance, static_cast<Distance>(expected[k - 1]));
        }
      }
    }
  }
}

// A NaN vertex is farthest, so the k-th distance is NaN only once k passes
// the finite vertices.
TEST(KDTreeKthDistance, NotANumberVerticesComeLast) {
  std::mt19937 rng(kBuildSeed + 3);
  Vertices<double> list = randomPointList<double>(rng, 40, 3, -5, 5, Coordinates::Real);
  for (int i = 0; i < 40; i += 4) list[i][1] = std::numeric_limits<double>::quiet_NaN();
  KDTree<double> tree;
  tree.setShape(list);
  tree.build();
  const Vector<double> p = randomVector<double>(rng, 3, -5, 5, Coordinates::Real);
  Vertices<double> result;
  for (const int k : {1, 29, 30, 31, 40}) {
    tree.nearestVertices(result, p, k);
    const double distance = tree.kthNearestSquaredDistance(p, k);
    EXPECT_EQ(std::isnan(distance), k > 30) << "k " << k;
    if (k <= 30) {
      EXPECT_EQ(distance, result[k - 1].sdistance(p)) << "k " << k;
    }
  }
}

TEST(KDTreeKthDistance, BadInput) {
  const char* const where =
      "Distance KDTree<T>::kthNearestSquaredDistance(const Vector<T>&, int) const";
  Vertices<float> list = makeList<float>({{0, 0}, {1, 0}, {0, 1}});
  KDTree<float> tree;
  expectError<UsageError>(
      [&] {
        tree.kthNearestSquaredDistance(vec<float>({0, 0}), 1);
      },
      where, "The tree is not built");
  tree.setShape(list);
  tree.build();
  for (const int k : {0, -1, 4}) {
    expectError<ValueError>(
        [&] {
          tree.kthNearestSquaredDistance(vec<float>({0, 0}), k);
        },
        where, "k must lie between 1 and the number of indexed vertices");
  }
  expectError<SizeError>([&] { tree.kthNearestSquaredDistance(vec<float>({0}), 1); }, where,
                         "Point has fewer coordinates than the space");
  expectError<SizeError>(
      [&] {
        tree.kthNearestSquaredDistance(vec<float>({0, 0, 0}), 1);
      },
      "T Vector<T>::sdistance(const Vector&) const", "The two vectors have different sizes");
}

// Four threads querying one tree at once, while the owner edits the shape
// (the tree answers from its own copy): every answer as on one thread.
TEST(KDTreeKthDistance, ConcurrentQueriesGiveTheSequentialAnswers) {
  std::mt19937 rng(kBuildSeed + 4);
  Vertices<float> list = randomPointList<float>(rng, 5000, 3, 0, 1, Coordinates::Real);
  KDTree<float> tree;
  tree.setShape(list);
  tree.build();
  std::vector<Vector<float>> queries;
  for (int i = 0; i < 2000; ++i)
    queries.push_back(randomVector<float>(rng, 3, 0, 1, Coordinates::Real));
  const auto answer = [&](int i) { return tree.kthNearestSquaredDistance(queries[i], 1 + i % 20); };
  std::vector<float> expected;
  for (int i = 0; i < 2000; ++i) expected.push_back(answer(i));

  constexpr int kThreads = 4;
  std::vector<std::vector<float>> answers(kThreads, std::vector<float>(2000));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) answers[t][i] = answer((i + 500 * t) % 2000);
    });
  }
  for (int i = 0; i < 5000; ++i) list[i][0] = 2.0f;
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(answers[t][i], expected[(i + 500 * t) % 2000]) << "thread " << t << ", query " << i;
}

}  // namespace
