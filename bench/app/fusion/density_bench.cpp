// Density maps from the normalisation window's panel beside the kernels
// alone: a Poisson map of 128^3 nodes at k = 10 of three point shapes,
// and the iso-surface view of a 256^3 histogram map beside marching cubes
// on the same matrix.
#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

#include "app/fusion/vdxdensitymap.h"
#include "app/fusion/vdxdensitymappingwidget.h"
#include "app/fusion/vdxdensitymapviewdialog.h"
#include "foundation/randomgenerator.h"
#include "geometry/trimesh.h"
#include "processing/marchingcubes.h"
#include "statistics/histogramdensityestimator.h"
#include "statistics/poissondensityestimator.h"
#include "support/scriptedprompter.h"

namespace {

// Three clouds of `points` points in a ball of radius 40 about the origin,
// from a fixed seed.
struct Clouds {
  // The clouds own their vertices; the estimators are given the pointers below.
  std::vector<Vertices<float>> shapes;
  // Filled only after every push_back into shapes, because a push_back can reallocate that vector
  // and leave earlier addresses dangling.
  std::vector<Shape<float>*> pointers;
  explicit Clouds(int points) {
    RandomGenerator random;
    // The fixed seed gives every run and every benchmark the same clouds.
    random.init(29);
    for (int s = 0; s < 3; ++s) {
      Vertices<float> cloud(3, points, 0, 0);
      for (int p = 0; p < points; ++p) {
        float x, y, z;
        // Rejection sampling: points are drawn in the cube of side 80 until one lies within radius
        // 40 (1600 is 40 squared), which accepts about 52% of draws (pi/6).
        do {
          x = float(random.uniformLF(-40, 40));
          y = float(random.uniformLF(-40, 40));
          z = float(random.uniformLF(-40, 40));
        } while (x * x + y * y + z * z > 1600);
        cloud[p] = Vector<float>{x, y, z};
      }
      shapes.push_back(cloud);
    }
    for (Vertices<float>& shape : shapes) pointers.push_back(&shape);
  }
};

// The grid is a cube from -50 to 50 with `nodes` nodes per axis, leaving a margin of 10 around the
// ball of points.
VDXDensityMappingConfig cubeConfig(const Clouds& clouds, int nodes, DensityMappingMethod method) {
  Grid<float> grid;
  grid.setBoundingBox(
      BoundingBox<float>(Vector<float>{-50, -50, -50}, Vector<float>{50, 50, 50}));
  grid.setSize(Vector<int>{nodes, nodes, nodes});
  VDXDensityMappingConfig config;
  config.setName("bench");
  config.setMethod(method);
  config.setGrid(grid);
  config.setShapes(clouds.pointers);
  config.setNeighbourRank(10);
  return config;
}

void PoissonMapFromThePanel(benchmark::State& state) {
  const Clouds clouds(3000);
  const VDXDensityMappingConfig config = cubeConfig(clouds, 128, DensityMappingMethod::Poisson);
  for (auto _ : state) {
    // The panel is built inside the loop, so its construction is timed along with the mapping.
    VDXDensityMappingWidget panel(nullptr);
    panel.runPoissonDensityMapping(config);
    // DoNotOptimize keeps the produced map from being optimised away.
    benchmark::DoNotOptimize(panel.maps().front());
  }
}
BENCHMARK(PoissonMapFromThePanel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void PoissonMapKernel(benchmark::State& state) {
  const Clouds clouds(3000);
  const VDXDensityMappingConfig config = cubeConfig(clouds, 128, DensityMappingMethod::Poisson);
  for (auto _ : state) {
    // A matrix of the same 128 x 128 x 128 nodes as the grid, 2,097,152 voxels, filled by the
    // estimator alone and without the panel.
    VoxelMatrix<float> matrix(128, 128, 128);
    PoissonDensityEstimator<float> estimator;
    estimator.setShapes(config.getShapes());
    estimator.setNeighbourRank(10);
    // The estimator is given the same bounding box as the panel's grid, so both compute over the
    // same volume.
    estimator.compute(matrix, config.getGrid().getBoundingBox());
    benchmark::DoNotOptimize(matrix(0, 0, 0));
  }
}
BENCHMARK(PoissonMapKernel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void IsoSurfaceViewFromThePanel(benchmark::State& state) {
  const Clouds clouds(200000);
  ScriptedPrompter prompter;
  VDXDensityMappingWidget panel(nullptr);
  // The histogram map is built once, outside the timed loop, so only the view is measured.
  panel.runHistogramDensityMapping(cubeConfig(clouds, 256, DensityMappingMethod::Histogram));
  // The view button acts on the selected map, so the first one is selected once before the loop.
  panel.tree().topLevelItem(0)->setSelected(true);
  for (auto _ : state) {
    // Each click opens the view dialog, so each iteration queues an answer that sets an
    // iso-surface at 0.5 and accepts.
    prompter.dialogs.push_back([](QDialog& d) {
      VDXDensityMapViewConfig view;
      view.setViewType(VDXDensityMapViewConfig::__viewTypeIsosurface);
      view.setThreshold(0.5f);
      dynamic_cast<VDXDensityMapViewDialog&>(d).setConfig(view);
      return int(QDialog::Accepted);
    });
    panel.viewButton().click();
  }
}
BENCHMARK(IsoSurfaceViewFromThePanel)->Unit(benchmark::kMillisecond)->UseRealTime();

void IsoSurfaceKernel(benchmark::State& state) {
  const Clouds clouds(200000);
  const VDXDensityMappingConfig config =
      cubeConfig(clouds, 256, DensityMappingMethod::Histogram);
  // The 256^3 map of 16,777,216 voxels is computed before the loop, so only the marching cubes are
  // timed.
  VoxelMatrix<float> matrix(256, 256, 256);
  HistogramDensityEstimator<float> estimator;
  estimator.setShapes(config.getShapes());
  estimator.compute(matrix, config.getGrid().getBoundingBox());
  for (auto _ : state) {
    MarchingCubes<float> cubes;
    // Same threshold as the view dialog's answer, so this is the kernel cost of that view.
    const TriMesh<float> mesh = cubes.buildMesh(matrix, 0.5f, true);
    state.counters["triangles"] = mesh.getNumTriangles();
  }
}
BENCHMARK(IsoSurfaceKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
