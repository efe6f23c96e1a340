// A mesh of a million triangles (a latitude-longitude sphere) built from
// flat lists, its normals smoothed and its ASCII STL written to a stream
// that keeps nothing, with the heap allocations each step makes per
// triangle (counted by this program's operator new). Beside them, the
// same steps in the form the flat triangle store replaced
// (support/plaintrimesh.h).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>
#include <vector>

#include "geometry/trimesh.h"
#include "support/plaintrimesh.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, which GCC does not
// see when it pairs allocation and release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kRings = 500;
constexpr int kAround = 1000;

// (kRings - 1) * kAround * 2 + 2 * kAround triangles: 1,000,000.
struct Sphere {
  std::vector<float> xyz;
  std::vector<unsigned int> corners;
};

const Sphere& sphere() {
  static const Sphere made = [] {
    Sphere s;
    const double pi = 3.141592653589793;
    for (int r = 0; r < kRings; ++r)
      for (int a = 0; a < kAround; ++a) {
        const double polar = pi * (r + 1) / (kRings + 1);
        const double azimuth = 2 * pi * a / kAround;
        s.xyz.insert(s.xyz.end(),
                     {float(std::sin(polar) * std::cos(azimuth)),
                      float(std::sin(polar) * std::sin(azimuth)), float(std::cos(polar))});
      }
    s.xyz.insert(s.xyz.end(), {0, 0, 1, 0, 0, -1});
    const auto at = [](int r, int a) { return unsigned(r * kAround + (a + kAround) % kAround); };
    const unsigned north = kRings * kAround, south = north + 1;
    for (int a = 0; a < kAround; ++a) {
      s.corners.insert(s.corners.end(), {north, at(0, a), at(0, a + 1)});
      s.corners.insert(s.corners.end(), {south, at(kRings - 1, a + 1), at(kRings - 1, a)});
      for (int r = 0; r + 1 < kRings; ++r)
        s.corners.insert(s.corners.end(), {at(r, a), at(r + 1, a), at(r + 1, a + 1), at(r, a),
                                           at(r + 1, a + 1), at(r, a + 1)});
    }
    return s;
  }();
  return made;
}

// Bytes written and forgotten.
class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Times run(sphere, step) and reports the allocations it made per triangle.
template <class Run>
void countAllocations(benchmark::State& state, Run run) {
  const Sphere& s = sphere();
  const int step = static_cast<int>(state.range(0));
  long long counted = 0;
  for (auto _ : state) {
    const long long before = allocations;
    run(s, step);
    counted += allocations - before;
  }
  state.counters["allocations_per_triangle"] =
      double(counted) / double(state.iterations()) / double(s.corners.size() / 3);
}

void millionTriangles(benchmark::State& state) {
  countAllocations(state, [](const Sphere& s, int step) {
    const int n = static_cast<int>(s.xyz.size() / 3);
    TriMesh<float> mesh(3, n, 0, 0);
    for (int v = 0; v < n; ++v)
      std::copy_n(s.xyz.begin() + 3 * static_cast<std::ptrdiff_t>(v), 3, mesh.coordinates(v));
    mesh.setTriangles(s.corners);
    if (step >= 1) mesh.smoothNormals(2);
    if (step >= 2) {
      NullBuffer buffer;
      std::ostream out(&buffer);
      mesh.export2AsciiSTL(out);
    }
  });
}
// 0: built; 1: and smoothed; 2: and exported.
BENCHMARK(millionTriangles)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);

void millionTrianglesPerTriangle(benchmark::State& state) {
  countAllocations(state, [](const Sphere& s, int step) {
    const PlainTriMesh<float> mesh = PlainTriMesh<float>::fromFlat(s.xyz, s.corners);
    if (step >= 1) benchmark::DoNotOptimize(mesh.smoothedNormals(2).size());
    if (step >= 2) benchmark::DoNotOptimize(mesh.stl("sphere").size());
  });
}
BENCHMARK(millionTrianglesPerTriangle)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
