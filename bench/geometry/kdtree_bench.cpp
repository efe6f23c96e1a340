// Benchmarks of the k-d tree: building over a million points (beside the
// build it replaced), nearest and 8-nearest queries, the k-th nearest
// distance beside the k-nearest query it replaces for the density
// estimator, and the estimator's load (every node of a grid asking the 8
// nearest vertices of each of 20 shapes).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "geometry/kdtree.h"
#include "geometry/vertices.h"
#include "support/plainkdtree.h"
#include "support/randompoints.h"

namespace {

// n uniform points of the unit cube, from a fixed seed.
Vertices<float> uniformPoints(int n, unsigned seed) {
  std::mt19937 engine(seed);
  return randomPointList<float>(engine, n, 3, 0, 1, Coordinates::Real);
}

std::vector<Vector<float>> uniformQueries(int n, unsigned seed) {
  const Vertices<float> points = uniformPoints(n, seed);
  std::vector<Vector<float>> queries;
  queries.reserve(n);
  for (int i = 0; i < n; ++i) queries.push_back(points[i]);
  return queries;
}

void kdTreeBuild(benchmark::State& state) {
  Vertices<float> points = uniformPoints(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    KDTree<float> tree;
    tree.setShape(points);
    tree.build();
    benchmark::DoNotOptimize(tree);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(kdTreeBuild)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The baseline: the build as it was, selecting on (key, row) pairs.
void kdTreeBuildPlain(benchmark::State& state) {
  Vertices<float> points = uniformPoints(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    PlainKDTreeBuild<float> tree(points);
    benchmark::DoNotOptimize(tree);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(kdTreeBuildPlain)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A tree over n uniform points, and 100,000 uniform query points.
struct QueriedTree {
  QueriedTree(int n, unsigned seed)
      : points(uniformPoints(n, seed)), queries(uniformQueries(100000, seed + 1)) {
    tree.setShape(points);
    tree.build();
  }

  Vertices<float> points;
  KDTree<float> tree;
  const std::vector<Vector<float>> queries;
};

// The k nearest vertices of every query point, reading the distance of the
// k-th as the density estimator would.
void kNearestQueries(benchmark::State& state, QueriedTree& setup, int k) {
  Vertices<float> result;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Vector<float>& q : setup.queries) {
      setup.tree.nearestVertices(result, q, k);
      sum += result[k - 1].sdistance(q);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(setup.queries.size()));
}

// 100,000 queries per iteration on a million points.
void kdTreeNearest(benchmark::State& state) {
  const QueriedTree setup(1000000, 1);
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Vector<float>& q : setup.queries) sum += setup.tree.nearestVertex(q)[0];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(setup.queries.size()));
}
BENCHMARK(kdTreeNearest)->Unit(benchmark::kMillisecond);

void kdTreeNearest8(benchmark::State& state) {
  QueriedTree setup(1000000, 1);
  kNearestQueries(state, setup, 8);
}
BENCHMARK(kdTreeNearest8)->Unit(benchmark::kMillisecond);

// The distance to the k-th nearest of 20,000 vertices (a specimen's mesh):
// kthNearestSquaredDistance, and beside it the k-nearest query that the
// density estimator would otherwise make.
void kdTreeKthDistance(benchmark::State& state) {
  const QueriedTree setup(20000, 3);
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Vector<float>& q : setup.queries) sum += setup.tree.kthNearestSquaredDistance(q, k);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(setup.queries.size()));
}
BENCHMARK(kdTreeKthDistance)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void kdTreeKthDistanceByNearestVertices(benchmark::State& state) {
  QueriedTree setup(20000, 3);
  kNearestQueries(state, setup, static_cast<int>(state.range(0)));
}
BENCHMARK(kdTreeKthDistanceByNearestVertices)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// Every node of a g^3 grid over the unit cube asks each of 20 trees of
// 50,000 vertices for its 8 nearest vertices and reads the 8th. The density
// estimator's full load is g = 128 (42 million queries, about two minutes);
// g = 32 runs 1/64 of it.
void kdTreeDensityGrid(benchmark::State& state) {
  constexpr int kShapes = 20;
  const int grid = static_cast<int>(state.range(0));
  std::vector<Vertices<float>> shapes;
  std::vector<std::unique_ptr<KDTree<float>>> trees;
  for (int s = 0; s < kShapes; ++s) shapes.push_back(uniformPoints(50000, 100 + s));
  for (Vertices<float>& shape : shapes) {
    trees.push_back(std::make_unique<KDTree<float>>());
    trees.back()->setShape(shape);
    trees.back()->build();
  }
  Vector<float> point(3);
  Vertices<float> result;
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < grid; ++i)
      for (int j = 0; j < grid; ++j)
        for (int k = 0; k < grid; ++k) {
          point[0] = (static_cast<float>(i) + 0.5f) / static_cast<float>(grid);
          point[1] = (static_cast<float>(j) + 0.5f) / static_cast<float>(grid);
          point[2] = (static_cast<float>(k) + 0.5f) / static_cast<float>(grid);
          for (const auto& tree : trees) {
            tree->nearestVertices(result, point, 8);
            sum += result[7].sdistance(point);
          }
        }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * grid * grid * grid * kShapes);
}
BENCHMARK(kdTreeDensityGrid)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
