// Iso-surface extraction in closed mode on float fields of 128^3 and 256^3
// samples: a sphere, a gyroid, and a smooth sum of Gaussian blobs, with
// the triangle count, area and enclosed volume of each result. Beside it,
// classic marching cubes (classicmarchingcubes.h) on the same lattice, alone
// and with the same mesh assembly, and the assembly itself in the flat form
// buildMesh uses and in the form of a heap vector per triangle it replaced.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "classicmarchingcubes.h"
#include "processing/marchingcubes.h"
#include "support/plaintrimesh.h"

namespace {

enum Field { kSphere, kGyroid, kBlobs };

// The iso value of each field: the sphere's radius is 0.4 of the side, the
// gyroid's level 0 surface, the blobs' level chosen for about 220,000
// triangles at 256^3.
float isoOf(Field f) { return f == kBlobs ? 0.63f : 0.0f; }

VoxelMatrix<float> makeField(Field f, int n) {
  VoxelMatrix<float> v(n, n, n);
  if (f == kBlobs) {
    // A dozen Gaussian blobs, widths 10 to 30 samples at 256 (scaled with n).
    std::mt19937 random(3);
    std::uniform_real_distribution<double> where(0.2 * n, 0.8 * n);
    std::uniform_real_distribution<double> width(10.0 * n / 256, 30.0 * n / 256);
    std::array<std::array<double, 4>, 12> blobs;
    for (auto& b : blobs) b = {where(random), where(random), where(random), width(random)};
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          double sum = 0;
          for (const auto& b : blobs) {
            const double d2 =
                (i - b[0]) * (i - b[0]) + (j - b[1]) * (j - b[1]) + (k - b[2]) * (k - b[2]);
            sum += std::exp(-d2 / (2 * b[3] * b[3]));
          }
          v(i, j, k) = static_cast<float>(sum);
        }
    return v;
  }
  const double c = (n - 1) / 2.0;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        if (f == kSphere) {
          v(i, j, k) = static_cast<float>(
              0.4 * n - std::sqrt((i - c) * (i - c) + (j - c) * (j - c) + (k - c) * (k - c)));
        } else {
          const double s = 2 * M_PI * 4 / n;
          v(i, j, k) = static_cast<float>(std::sin(i * s) * std::cos(j * s) +
                                          std::sin(j * s) * std::cos(k * s) +
                                          std::sin(k * s) * std::cos(i * s));
        }
      }
  return v;
}

const VoxelMatrix<float>& field(Field f, int n) {
  static std::map<std::pair<int, int>, VoxelMatrix<float>> cache;
  auto found = cache.find({f, n});
  if (found == cache.end()) found = cache.emplace(std::make_pair(f, n), makeField(f, n)).first;
  return found->second;
}

void MarchingCubesClosed(benchmark::State& state) {
  const Field f = static_cast<Field>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const VoxelMatrix<float>& v = field(f, n);
  MarchingCubes<float> mc;
  for (auto _ : state) {
    const TriMesh<float> mesh = mc.buildMesh(v, isoOf(f), true);
    benchmark::DoNotOptimize(mesh.getNumTriangles());
  }
  const TriMesh<float> mesh = mc.buildMesh(v, isoOf(f), true);
  state.counters["triangles"] = mesh.getNumTriangles();
  state.counters["area"] = mesh.area();
  // Triangles face the side above the iso value, inside these fields: the
  // enclosed volume comes out negative.
  state.counters["volume"] = -mesh.volume();
}
BENCHMARK(MarchingCubesClosed)
    ->ArgsProduct({{kSphere, kGyroid, kBlobs}, {128, 256}})
    ->ArgNames({"field", "size"})
    ->Unit(benchmark::kMillisecond);

// The vertices and triangles of buildMesh's result as flat lists.
struct FlatMesh {
  std::vector<float> xyz;
  std::vector<unsigned int> corners;
};

const FlatMesh& flatMesh(Field f, int n) {
  static std::map<std::pair<int, int>, FlatMesh> cache;
  auto found = cache.find({f, n});
  if (found != cache.end()) return found->second;
  MarchingCubes<float> mc;
  const TriMesh<float> reference = mc.buildMesh(field(f, n), isoOf(f), true);
  FlatMesh flat;
  for (int v = 0; v < reference.getNumVertices(); ++v)
    for (int c = 0; c < 3; ++c) flat.xyz.push_back(reference[v][c]);
  for (unsigned int t = 0; t < reference.getNumTriangles(); ++t)
    for (int c = 0; c < 3; ++c) flat.corners.push_back(reference.getTriangleIndexes(t)[c]);
  return cache.emplace(std::make_pair(f, n), flat).first->second;
}

// The mesh assembly of buildMesh: vertex list, triangles with their stars,
// normals.
TriMesh<float> assemble(const std::vector<float>& xyz, const std::vector<unsigned int>& corners) {
  const int count = static_cast<int>(xyz.size() / 3);
  Vertices<float> vertices(3, count, 0, 0);
  for (int v = 0; v < count; ++v)
    std::copy_n(xyz.begin() + 3 * static_cast<std::ptrdiff_t>(v), 3, vertices.coordinates(v));
  TriMesh<float> mesh(vertices);
  mesh.setTriangles(corners);
  mesh.computeNormals();
  return mesh;
}

// The floor of the mesh itself: the same vertices and triangles put into a
// TriMesh<float> the way buildMesh does, without the extraction.
void TriMeshAssemblyFloor(benchmark::State& state) {
  const FlatMesh& flat =
      flatMesh(static_cast<Field>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(assemble(flat.xyz, flat.corners).getNumTriangles());
}
BENCHMARK(TriMeshAssemblyFloor)
    ->ArgsProduct({{kSphere, kGyroid, kBlobs}, {128, 256}})
    ->ArgNames({"field", "size"})
    ->Unit(benchmark::kMillisecond);

// The same assembly in the form it replaced: a heap vector per vertex and
// per triangle, a vector per star, normals from vector temporaries.
void TriMeshAssemblyPerTriangle(benchmark::State& state) {
  const FlatMesh& flat =
      flatMesh(static_cast<Field>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const PlainTriMesh<float> mesh = PlainTriMesh<float>::fromFlat(flat.xyz, flat.corners);
    benchmark::DoNotOptimize(mesh.normals().size());
  }
}
BENCHMARK(TriMeshAssemblyPerTriangle)
    ->ArgsProduct({{kSphere, kGyroid, kBlobs}, {128, 256}})
    ->ArgNames({"field", "size"})
    ->Unit(benchmark::kMillisecond);

// The closed-mode lattice as classic marching cubes takes it: the samples
// padded with a layer below the iso value on every side, column fastest.
const std::vector<float>& paddedField(Field f, int n) {
  static std::map<std::pair<int, int>, std::vector<float>> cache;
  auto found = cache.find({f, n});
  if (found != cache.end()) return found->second;
  const VoxelMatrix<float>& v = field(f, n);
  const int m = n + 2;
  std::vector<float> padded(static_cast<std::size_t>(m) * m * m, isoOf(f) - 1.0f);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        padded[(static_cast<std::size_t>(k + 1) * m + i + 1) * m + j + 1] = v(i, j, k);
  return cache.emplace(std::make_pair(f, n), std::move(padded)).first->second;
}

const classicmc::Tables& classicTables() {
  static const classicmc::Tables tables = classicmc::readTables(VELDRA_MARCHING_CUBES_TABLES);
  return tables;
}

// Classic marching cubes alone (flat lists) and with the mesh assembly of
// buildMesh: the reference of MarchingCubesClosed.
void ClassicMarchingCubes(benchmark::State& state) {
  const Field f = static_cast<Field>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const bool withMesh = state.range(2) != 0;
  const std::vector<float>& padded = paddedField(f, n);
  const classicmc::Tables& tables = classicTables();
  std::size_t triangles = 0;
  for (auto _ : state) {
    const classicmc::Surface s = classicmc::extract(tables, padded, n + 2, n + 2, n + 2, isoOf(f));
    triangles = s.triangles.size() / 3;
    if (withMesh) benchmark::DoNotOptimize(assemble(s.vertices, s.triangles).getNumTriangles());
    benchmark::DoNotOptimize(s.triangles.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(ClassicMarchingCubes)
    ->ArgsProduct({{kSphere, kGyroid, kBlobs}, {128, 256}, {0, 1}})
    ->ArgNames({"field", "size", "mesh"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
