// Benchmarks of the density maps: Poisson maps of 12 shapes of 20,000
// vertices beside the query path they replaced (one plane of it), masks of
// a capped surface over a 128^3 map, and percentiles of 2 million vertices
// beside a full sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "geometry/kdtree.h"
#include "geometry/quadmesh.h"
#include "geometry/trimeshquery.h"
#include "processing/parallelfor.h"
#include "processing/workerthreads.h"
#include "statistics/histogramdensityestimator.h"
#include "statistics/poissondensityestimator.h"
#include "support/randompoints.h"

namespace {

// Twelve clouds of 20,000 vertices, each around its own centre in a
// 100-unit cube, from fixed seeds.
const std::vector<Vertices<float>>& specimens() {
  static const std::vector<Vertices<float>> clouds = [] {
    std::vector<Vertices<float>> result;
    std::mt19937 engine(5);
    std::normal_distribution<float> spread(0, 12);
    for (int s = 0; s < 12; ++s) {
      Vertices<float> cloud(3, 20000, 0, 0);
      const float shift = static_cast<float>(s);
      for (int v = 0; v < cloud.getSize(); ++v)
        cloud[v] = Vector<float>{50 + shift + spread(engine), 50 - shift + spread(engine),
                                 50 + spread(engine)};
      result.push_back(cloud);
    }
    return result;
  }();
  return clouds;
}

BoundingBox<float> cube() {
  return BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{100, 100, 100});
}

// state.range(0 .. 2): the map's sizes; state.range(3): k.
void poissonMap(benchmark::State& state) {
  std::vector<Vertices<float>> clouds = specimens();
  PoissonDensityEstimator<float> estimator;
  for (Vertices<float>& cloud : clouds) estimator.addShape(cloud);
  estimator.setNeighbourRank(static_cast<int>(state.range(3)));
  VoxelMatrix<float> map(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
  for (auto _ : state) estimator.compute(map, cube());
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1) * state.range(2));
}
BENCHMARK(poissonMap)
    ->Args({128, 128, 128, 1})
    ->Args({128, 128, 128, 5})
    ->Args({256, 256, 64, 1})
    ->Args({256, 256, 64, 5})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The path it replaced, on one 128 x 128 plane: per node and shape the k
// nearest vertices as a vertex list, the k-th distance taken from it, on
// one thread (a 128^3 map is 128 of these).
void poissonPlaneThroughVertexLists(benchmark::State& state) {
  std::vector<Vertices<float>> clouds = specimens();
  std::vector<std::unique_ptr<KDTree<float>>> trees;
  for (Vertices<float>& cloud : clouds) {
    trees.push_back(std::make_unique<KDTree<float>>());
    trees.back()->setShape(cloud);
    trees.back()->build();
  }
  const int k = static_cast<int>(state.range(0));
  const float c = static_cast<float>((12.0 * k - 1) * 0.75 / 3.141592653589793);
  Vector<float> p(3u);
  Vertices<float> nearest;
  for (auto _ : state) {
    float total = 0;
    p[2] = 50;
    for (int i = 0; i < 128; ++i) {
      p[0] = static_cast<float>(i) * 100 / 127;
      for (int j = 0; j < 128; ++j) {
        p[1] = static_cast<float>(j) * 100 / 127;
        float s = 0;
        for (auto& tree : trees) {
          tree->nearestVertices(nearest, p, k);
          s += std::pow(p.sdistance(nearest[k - 1]), 1.5f);
        }
        total += c / s;
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(poissonPlaneThroughVertexLists)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// A closed mesh of 64 rings of 128 vertices (a wobbly cylinder), capped.
QuadMesh<float> cappedSurface() {
  const double pi = 3.141592653589793;
  QuadMesh<float> mesh(3, 64, 128, 0, 0, false);
  for (int l = 0; l < 64; ++l)
    for (int c = 0; c < 128; ++c) {
      const double a = 2 * pi * c / 128;
      const double r = 30 + 5 * std::sin(3 * a) + 0.2 * l;
      mesh[l][c] = Vector<float>{static_cast<float>(50 + r * std::cos(a)),
                                 static_cast<float>(50 + r * std::sin(a)),
                                 static_cast<float>(10 + 80.0 * l / 63)};
    }
  mesh.buildCaps();
  return mesh;
}

// state.range(1) worker threads (0: the machine's).
void masks(benchmark::State& state) {
  QuadMesh<float> surface = cappedSurface();
  HistogramDensityEstimator<float> estimator;
  estimator.setMaskShapes({&surface});
  const int n = static_cast<int>(state.range(0));
  VoxelMatrix<float> map(n, n, n);
  map.setOnes();
  WorkerThreads::setCount(static_cast<int>(state.range(1)));
  for (auto _ : state) estimator.applyMasks(map, cube());
  WorkerThreads::setCount(0);
  state.SetItemsProcessed(state.iterations() * n * n * n);
}
// The landed form beside it: the calling thread copied the meshes and built
// every worker's queries one after another before the parallel loop.
void masksLanded(benchmark::State& state) {
  QuadMesh<float> surface = cappedSurface();
  HistogramDensityEstimator<float> estimator;
  estimator.setMaskShapes({&surface});
  const std::vector<MaskSurface<float>*>& masks = estimator.getMaskSurfaces();
  const int n = static_cast<int>(state.range(0));
  VoxelMatrix<float> map(n, n, n);
  map.setOnes();
  WorkerThreads::setCount(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const int threads = std::max(1, std::min(WorkerThreads::count(), n));
    std::vector<std::unique_ptr<TriMesh<float>>> copies;
    std::vector<std::vector<std::unique_ptr<TriMeshQuery<float>>>> queries(
        static_cast<std::size_t>(threads));
    for (int worker = 0; worker < threads; ++worker)
      for (const MaskSurface<float>* mask : masks) {
        const TriMesh<float>* mesh = mask->getTriMesh();
        if (worker > 0) {
          copies.push_back(std::make_unique<TriMesh<float>>(*mesh));
          copies.back()->detach();
          mesh = copies.back().get();
        }
        queries[static_cast<std::size_t>(worker)].push_back(
            std::make_unique<TriMeshQuery<float>>(*mesh));
      }
    Vector<float> x;
    Vector<float> y;
    Vector<float> z;
    estimator.initGridPositions(x, y, z, map, cube());
    detail::parallelFor(n, 1, threads, [&](int first, int last, int worker) {
      const auto& tests = queries[static_cast<std::size_t>(worker)];
      Vector<float> p(3u);
      for (int i = first; i < last; ++i) {
        p[0] = x[i];
        for (int j = 0; j < n; ++j) {
          p[1] = y[j];
          for (int k = 0; k < n; ++k) {
            p[2] = z[k];
            for (std::size_t m = 0; m < tests.size(); ++m)
              if (tests[m]->contains(p) != masks[m]->isInsideMask()) {
                map(i, j, k) = 0.0f;
                break;
              }
          }
        }
      }
    });
  }
  WorkerThreads::setCount(0);
  state.SetItemsProcessed(state.iterations() * n * n * n);
}

// Maps of 64^3 and 128^3 on one, four and eight threads, timed by the
// clock, with the CPU time of all threads beside: on a shared machine the
// clock alone understates the scaling, while a CPU time that stays that of
// one thread shows that the threads add no work of their own.
void maskCases(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{64, 128}, {1, 4, 8}})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MeasureProcessCPUTime()
      ->Iterations(1);
}
BENCHMARK(masks)->Apply(maskCases);
BENCHMARK(masksLanded)->Apply(maskCases);

// 2 million vertices sampled in a 128^3 map, 10 percentages.
struct PercentileCase {
  PercentileCase() : map(128, 128, 128) {
    for (int k = 0; k < 128; ++k)
      for (int i = 0; i < 128; ++i)
        for (int j = 0; j < 128; ++j)
          map(i, j, k) = std::sin(0.05f * i) * std::cos(0.07f * j) + 0.01f * k;
    std::mt19937 engine(9);
    cloud = randomPointList<float>(engine, 2000000, 3, 0, 100, Coordinates::Real);
    grid.setBoundingBox(cube());
    grid.setSize(Vector<int>{128, 128, 128});
    estimator.addShape(cloud);
  }
  VoxelMatrix<float> map;
  Vertices<float> cloud;
  Grid<float> grid;
  HistogramDensityEstimator<float> estimator;
  const Vector<float> percentages{1, 5, 10, 25, 50, 75, 90, 95, 99, 100};
};

void percentiles(benchmark::State& state) {
  PercentileCase c;
  for (auto _ : state)
    benchmark::DoNotOptimize(c.estimator.percentiles(c.map, c.grid, c.percentages));
}
BENCHMARK(percentiles)->Unit(benchmark::kMillisecond);

// The form it replaced: the samples, then one full sort.
void percentilesFullSort(benchmark::State& state) {
  PercentileCase c;
  for (auto _ : state) {
    std::vector<float> samples;
    samples.reserve(2000000);
    const Vector<float> r = c.grid.resolutions();
    for (int v = 0; v < c.cloud.getSize(); ++v) {
      const Vector<float>& p = c.cloud[v];
      const int i = std::clamp(static_cast<int>(std::floor((p[0] - 0.5f * r[0]) / r[0])), 0, 126);
      const int j = std::clamp(static_cast<int>(std::floor((p[1] - 0.5f * r[1]) / r[1])), 0, 126);
      const int k = std::clamp(static_cast<int>(std::floor((p[2] - 0.5f * r[2]) / r[2])), 0, 126);
      samples.push_back(c.map(i, j, k) + c.map(i + 1, j + 1, k + 1));
    }
    std::sort(samples.begin(), samples.end());
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(percentilesFullSort)->Unit(benchmark::kMillisecond);

}  // namespace
