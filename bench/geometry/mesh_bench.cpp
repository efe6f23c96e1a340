// Benchmarks of curve stacks and meshes: resampling into a quad mesh, the
// tiling start pairs beside the exhaustive search and the full tilings,
// the inside test and the nearest point through TriMeshQuery beside the
// mesh's own walk, smoothing normals beside re-sorting the neighbours every
// pass, and the ASCII STL export beside a flush per line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <random>
#include <vector>

#include "geometry/curvestack.h"
#include "geometry/curvestacktriangulation.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "geometry/trimeshquery.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// `levels` closed contours of `n` vertices, a wobbling circle of radius
// about 100 at z = 0, 2, 4, ..., each starting at another angle.
template <class T>
CurveStack<T> contourStack(int levels, int n, unsigned seed) {
  std::mt19937 engine(seed);
  std::normal_distribution<double> noise(0.0, 0.2);
  CurveStack<T> stack(3, levels, n, 0, 0, false);
  for (int l = 0; l < levels; ++l) {
    const double phase = 0.37 * l;
    for (int k = 0; k < n; ++k) {
      const double a = phase + kTwoPi * k / n;
      const double r = 100 + 10 * std::sin(3 * a + 0.1 * l) + noise(engine);
      stack[l][k] = Vector<T>{static_cast<T>(r * std::cos(a)), static_cast<T>(r * std::sin(a)),
                              static_cast<T>(2 * l)};
    }
  }
  return stack;
}

// Sections of a sphere of radius 50 at `levels` heights, `n` vertices each.
template <class T>
CurveStack<T> sphereStack(int levels, int n) {
  CurveStack<T> stack(3, levels, n, 0, 0, false);
  for (int l = 0; l < levels; ++l) {
    const double polar = kTwoPi / 2 * (levels - l) / (levels + 1);
    for (int k = 0; k < n; ++k) {
      const double a = kTwoPi * k / n;
      stack[l][k] = Vector<T>{static_cast<T>(50 * std::sin(polar) * std::cos(a)),
                              static_cast<T>(50 * std::sin(polar) * std::sin(a)),
                              static_cast<T>(50 * std::cos(polar))};
    }
  }
  return stack;
}

void resampleStack(benchmark::State& state) {
  const CurveStack<float> stack = contourStack<float>(200, 2000, 1);
  QuadMesh<float> mesh(3, 128, 256, 0, 0, false);
  for (auto _ : state) stack.resample(mesh);
  state.counters["vertices"] = mesh.getSize();
}
BENCHMARK(resampleStack)->Unit(benchmark::kMillisecond);

const CurveStack<double>& tilingStack() {
  static const CurveStack<double> stack = contourStack<double>(200, 4000, 2);
  return stack;
}

// The start pair of every pair of levels, as the closed tilings search it.
void tilingStartPairs(benchmark::State& state) {
  const CurveStack<double>& stack = tilingStack();
  long long sum = 0;
  for (auto _ : state) {
    for (int k = 1; k < stack.getHeight(); ++k) {
      int i = 0;
      int j = 0;
      stack[k - 1].closestPoints(stack[k], i, j);
      sum += i + j;
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(tilingStartPairs)->Unit(benchmark::kMillisecond);

// The reference: every vertex pair of every pair of levels, the first
// strictly nearest kept.
void tilingStartPairsExhaustive(benchmark::State& state) {
  const CurveStack<double>& stack = tilingStack();
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(stack.getHeight()));
  for (int l = 0; l < stack.getHeight(); ++l)
    for (int k = 0; k < stack[l].getSize(); ++k)
      for (int c = 0; c < 3; ++c) rows[l].push_back(stack[l][k][c]);
  long long sum = 0;
  for (auto _ : state) {
    for (std::size_t k = 1; k < rows.size(); ++k) {
      const std::vector<double>& lo = rows[k - 1];
      const std::vector<double>& up = rows[k];
      double best = INFINITY;
      std::size_t bi = 0;
      std::size_t bj = 0;
      for (std::size_t i = 0; i < lo.size(); i += 3)
        for (std::size_t j = 0; j < up.size(); j += 3) {
          double s = 0;
          for (int c = 0; c < 3; ++c) s += (lo[i + c] - up[j + c]) * (lo[i + c] - up[j + c]);
          if (best > s) {
            best = s;
            bi = i;
            bj = j;
          }
        }
      sum += static_cast<long long>(bi + bj);
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(tilingStartPairsExhaustive)->Iterations(1)->Unit(benchmark::kMillisecond);

void tiling(benchmark::State& state) {
  const CurveStack<double>& stack = tilingStack();
  const int method = static_cast<int>(state.range(0));
  unsigned int triangles = 0;
  for (auto _ : state) {
    CurveStackTriangulation<double> result(stack, method);
    triangles = result.getTriMesh().getNumTriangles();
  }
  state.counters["triangles"] = triangles;
}
BENCHMARK(tiling)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// The capped mask of a 64-level x 128 closed mesh: about 21k triangles.
const TriMesh<float>& mask() {
  static const std::unique_ptr<TriMesh<float>> mesh =
      sphereStack<float>(64, 128).resample(64, 128)->toTriMesh(true);
  return *mesh;
}

// Voxel centre i of an n^3 grid over the mask's box.
Vector<float> voxel(const BoundingBox<float>& box, int n, long long i) {
  Vector<float> p(3u);
  long long rest = i;
  for (int k = 0; k < 3; ++k) {
    const long long cell = rest % n;
    rest /= n;
    const float low = box.getVertex1()[k];
    p[k] = low +
           (box.getVertex2()[k] - low) * (static_cast<float>(cell) + 0.5f) / static_cast<float>(n);
  }
  return p;
}

// Every voxel centre of an n^3 grid through a query built once.
void maskQuery(benchmark::State& state) {
  const TriMesh<float>& mesh = mask();
  const int n = static_cast<int>(state.range(0));
  const long long voxels = static_cast<long long>(n) * n * n;
  const BoundingBox<float> box = mesh.boundingBox();
  long long inside = 0;
  for (auto _ : state) {
    const TriMeshQuery<float> query(mesh);
    inside = 0;
    for (long long i = 0; i < voxels; ++i) inside += query.contains(voxel(box, n, i)) ? 1 : 0;
  }
  state.counters["triangles"] = mesh.getNumTriangles();
  state.counters["inside"] = static_cast<double>(inside);
  state.counters["per_voxel"] = benchmark::Counter(
      static_cast<double>(voxels),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(maskQuery)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: TriMesh<T>::contains on every 256th voxel of the 128^3
// grid, timed per voxel.
void maskContains(benchmark::State& state) {
  const TriMesh<float>& mesh = mask();
  const int n = 128;
  const long long voxels = static_cast<long long>(n) * n * n;
  const BoundingBox<float> box = mesh.boundingBox();
  long long tested = 0;
  long long inside = 0;
  for (auto _ : state) {
    tested = 0;
    for (long long i = 0; i < voxels; i += 256, ++tested)
      inside += mesh.contains(voxel(box, n, i)) ? 1 : 0;
  }
  benchmark::DoNotOptimize(inside);
  state.counters["per_voxel"] = benchmark::Counter(
      static_cast<double>(tested),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(maskContains)->Iterations(1)->Unit(benchmark::kMillisecond);

// Points of the spot listing: the box of the closed 50 x 100 surface grown
// by 1.2 about its centre.
std::vector<Vector<float>> spots(const TriMesh<float>& mesh, int count) {
  const BoundingBox<float> box = mesh.boundingBox();
  std::mt19937 engine(3);
  std::vector<Vector<float>> points;
  for (int i = 0; i < count; ++i) {
    Vector<float> p(3u);
    for (int k = 0; k < 3; ++k) {
      const float low = box.getVertex1()[k];
      const float high = box.getVertex2()[k];
      const float centre = (low + high) / 2;
      std::uniform_real_distribution<float> along(centre - 0.6f * (high - low),
                                                  centre + 0.6f * (high - low));
      p[k] = along(engine);
    }
    points.push_back(p);
  }
  return points;
}

const TriMesh<float>& spotSurface() {
  static const std::unique_ptr<TriMesh<float>> mesh =
      contourStack<float>(50, 400, 4).resample(50, 100)->toTriMesh(true);
  return *mesh;
}

void closestPointQuery(benchmark::State& state) {
  const TriMesh<float>& mesh = spotSurface();
  const std::vector<Vector<float>> points = spots(mesh, 10000);
  float sum = 0;
  Vector<float> q;
  for (auto _ : state) {
    const TriMeshQuery<float> query(mesh);
    for (const Vector<float>& p : points) sum += query.closestPoint(p, q);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["per_point"] = benchmark::Counter(
      static_cast<double>(points.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(closestPointQuery)->Unit(benchmark::kMillisecond);

// The reference: TriMesh<T>::closestPoint on 200 of the points.
void closestPointMesh(benchmark::State& state) {
  const TriMesh<float>& mesh = spotSurface();
  const std::vector<Vector<float>> points = spots(mesh, 200);
  float sum = 0;
  Vector<float> q;
  for (auto _ : state)
    for (const Vector<float>& p : points) sum += mesh.closestPoint(p, q);
  benchmark::DoNotOptimize(sum);
  state.counters["per_point"] = benchmark::Counter(
      static_cast<double>(points.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(closestPointMesh)->Iterations(1)->Unit(benchmark::kMillisecond);

// A sphere of about a million triangles with its stars.
TriMesh<float>& bigSphere() {
  static TriMesh<float> mesh = [] {
    const std::unique_ptr<TriMesh<float>> grid =
        sphereStack<float>(500, 1000).resample(500, 1000)->toTriMesh(false);
    TriMesh<float> result(static_cast<const Vertices<float>&>(*grid));
    result.setSize(static_cast<unsigned int>(grid->getSize()));
    std::vector<Vector<unsigned int>> triangles;
    for (unsigned int t = 0; t < grid->getNumTriangles(); ++t)
      triangles.push_back(grid->getTriangleIndexes(t));
    result.setTriangles(triangles);
    return result;
  }();
  return mesh;
}

void smoothNormals(benchmark::State& state) {
  TriMesh<float>& mesh = bigSphere();
  for (auto _ : state) mesh.smoothNormals(10);
  state.counters["triangles"] = mesh.getNumTriangles();
}
BENCHMARK(smoothNormals)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: every pass asks each vertex for its sorted neighbours.
void smoothNormalsResorting(benchmark::State& state) {
  TriMesh<float>& mesh = bigSphere();
  const int n = mesh.getSize();
  for (auto _ : state) {
    mesh.computeNormals();
    for (int pass = 0; pass < 10; ++pass) {
      std::vector<Vector<float>> next;
      next.reserve(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        Vector<float> sum = mesh.getNormal(i);
        const std::vector<unsigned int> around = mesh.neighbours(static_cast<unsigned int>(i));
        for (const unsigned int j : around) sum += mesh.getNormal(static_cast<int>(j));
        if (!around.empty()) sum.normalize();
        next.push_back(sum);
      }
      for (int i = 0; i < n; ++i) mesh.setNormal(i, next[i]);
    }
  }
  state.counters["triangles"] = mesh.getNumTriangles();
}
BENCHMARK(smoothNormalsResorting)->Iterations(1)->Unit(benchmark::kMillisecond);

void exportStl(benchmark::State& state) {
  const TriMesh<float>& mesh = bigSphere();
  for (auto _ : state) {
    std::ofstream out("/dev/null");
    mesh.export2AsciiSTL(out);
  }
  state.counters["triangles"] = mesh.getNumTriangles();
}
BENCHMARK(exportStl)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: the same lines through the stream's operators, each
// ended by a flush.
void exportStlFlushingLines(benchmark::State& state) {
  const TriMesh<float>& mesh = bigSphere();
  for (auto _ : state) {
    std::ofstream out("/dev/null");
    out << "solid " << mesh.getName() << std::endl;
    for (unsigned int t = 0; t < mesh.getNumTriangles(); ++t) {
      const Vector<float> n = mesh.triangle(t).normal(true);
      out << "  facet normal " << double(n[0]) << " " << double(n[1]) << " " << double(n[2])
          << std::endl;
      out << "    outer loop" << std::endl;
      for (int k = 0; k < 3; ++k) {
        const Vector<float>& v = mesh[static_cast<int>(mesh.getTriangleIndexes(t)[k])];
        out << "      vertex " << double(v[0]) << " " << double(v[1]) << " " << double(v[2])
            << std::endl;
      }
      out << "    endloop" << std::endl << "  endfacet" << std::endl;
    }
    out << "endsolid " << mesh.getName() << std::endl;
  }
  state.counters["triangles"] = mesh.getNumTriangles();
}
BENCHMARK(exportStlFlushingLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
