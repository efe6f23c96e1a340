// Iso-surface extraction in closed mode on float fields of 128^3 and 256^3
// samples: a sphere, a gyroid, and a smooth sum of Gaussian blobs, with
// the triangle count, area and enclosed volume of each result.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "processing/marchingcubes.h"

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

// The floor of the mesh itself: the same vertices and triangles put into a
// TriMesh<float> the way buildMesh does (vertex list, triangle list, stars,
// normals), without the extraction.
void TriMeshAssemblyFloor(benchmark::State& state) {
  const Field f = static_cast<Field>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  MarchingCubes<float> mc;
  const TriMesh<float> reference = mc.buildMesh(field(f, n), isoOf(f), true);
  std::vector<float> xyz;
  for (int v = 0; v < reference.getNumVertices(); ++v)
    for (int c = 0; c < 3; ++c) xyz.push_back(reference[v][c]);
  std::vector<unsigned int> corners;
  for (unsigned int t = 0; t < reference.getNumTriangles(); ++t)
    for (int c = 0; c < 3; ++c) corners.push_back(reference.getTriangleIndexes(t)[c]);
  for (auto _ : state) {
    const int count = static_cast<int>(xyz.size() / 3);
    Vertices<float> vertices(3, count, 0, 0);
    for (int v = 0; v < count; ++v)
      for (int c = 0; c < 3; ++c) vertices[v][c] = xyz[3 * static_cast<std::size_t>(v) + c];
    TriMesh<float> mesh(vertices);
    std::vector<Vector<unsigned int>> triangles;
    triangles.reserve(corners.size() / 3);
    for (std::size_t t = 0; t < corners.size(); t += 3)
      triangles.push_back(Vector<unsigned int>{corners[t], corners[t + 1], corners[t + 2]});
    mesh.setTriangles(triangles);
    mesh.computeNormals();
    benchmark::DoNotOptimize(mesh.getNumTriangles());
  }
}
BENCHMARK(TriMeshAssemblyFloor)
    ->ArgsProduct({{kSphere, kGyroid, kBlobs}, {128, 256}})
    ->ArgNames({"field", "size"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
