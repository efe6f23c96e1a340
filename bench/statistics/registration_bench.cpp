// Benchmarks of the group registrations: 10 specimens of 5 closed meshes
// of 60 rings of 64 vertices, copies of one template moved rigidly with 1 %
// noise (sigma 0.3, about 1 % of their extent), registered jointly (global) and onto the first
// (target), near the origin and with every specimen moved by (30,000,
// 30,000, 30,000) further, as far as positions in micrometres reach. The
// counter "error" is the group's mean error at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "geometry/quadmesh.h"
#include "statistics/globalshapesetgroupregistration.h"
#include "statistics/targetshapesetgroupregistration.h"

namespace {

// Mesh m of the template: a wobbly tube of radius 10 + 2 m stacked along z.
QuadMesh<float> templateMesh(int m) {
  const double pi = 3.141592653589793;
  QuadMesh<float> mesh(3, 60, 64, 0, 0, false);
  for (int l = 0; l < 60; ++l)
    for (int c = 0; c < 64; ++c) {
      const double a = 2 * pi * c / 64;
      const double r = 10 + 2 * m + 1.5 * std::sin(2 * a + 0.3 * m) + 0.05 * l;
      mesh[l][c] = Vector<float>{static_cast<float>(r * std::cos(a)),
                                 static_cast<float>(r * std::sin(a) + 5 * m),
                                 static_cast<float>(0.5 * l + 3 * m)};
    }
  return mesh;
}

struct Specimens {
  explicit Specimens(float offset) {
    std::mt19937 engine(7);
    std::normal_distribution<float> noise(0, 0.3f);
    std::uniform_real_distribution<float> angle(-0.3f, 0.3f);
    for (int s = 0; s < 10; ++s) {
      const float a = angle(engine);
      const float b = angle(engine);
      sets.push_back(std::make_unique<ShapeSet<float>>());
      for (int m = 0; m < 5; ++m) {
        meshes.push_back(std::make_unique<QuadMesh<float>>(templateMesh(m)));
        QuadMesh<float>& mesh = *meshes.back();
        for (int l = 0; l < mesh.getHeight(); ++l)
          for (int c = 0; c < mesh.getWidth(); ++c) {
            Vector<float>& v = mesh[l][c];
            // About z by a, then about y by b, then shifted.
            const float x = std::cos(a) * v[0] - std::sin(a) * v[1];
            const float y = std::sin(a) * v[0] + std::cos(a) * v[1];
            const float z = v[2];
            v[0] = std::cos(b) * x + std::sin(b) * z + s + noise(engine) + offset;
            v[1] = y + noise(engine) + offset;
            v[2] = -std::sin(b) * x + std::cos(b) * z + 2 * s + noise(engine) + offset;
          }
        sets.back()->addShape(&mesh, true);
      }
      group.addShapeSet(*sets.back());
    }
  }
  std::vector<std::unique_ptr<QuadMesh<float>>> meshes;
  std::vector<std::unique_ptr<ShapeSet<float>>> sets;
  ShapeSetGroup<float> group;
};

void globalGroupRegistration(benchmark::State& state) {
  double sweeps = 0;
  double error = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Specimens specimens(static_cast<float>(state.range(0)));
    state.ResumeTiming();
    GlobalShapeSetGroupRegistration<float> registration;
    registration.apply(specimens.group);
    sweeps = static_cast<double>(registration.getDynamics().size() - 1);
    error = static_cast<double>(registration.getDynamics().back());
  }
  state.counters["sweeps"] = sweeps;
  state.counters["error"] = error;
}
BENCHMARK(globalGroupRegistration)->Arg(0)->Arg(30000)->Unit(benchmark::kSecond)->Iterations(1);

void targetGroupRegistration(benchmark::State& state) {
  double error = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Specimens specimens(static_cast<float>(state.range(0)));
    state.ResumeTiming();
    TargetShapeSetGroupRegistration<float> registration;
    registration.setTargetShapeSet(*specimens.sets[0]);
    registration.apply(specimens.group);
    error = static_cast<double>(registration.getDynamics().back());
  }
  state.counters["error"] = error;
}
BENCHMARK(targetGroupRegistration)->Arg(0)->Arg(30000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
