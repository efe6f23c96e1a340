// Frame times of a triangle mesh of 1,000,000 triangles and of a 128^3
// voxel matrix drawn as points, beside their floors: the painters' own
// primitives replayed from arrays.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/render/trimeshpaintergl.h"
#include "app/render/voxelmatrixpaintergl.h"
#include "measuredcanvas.h"

namespace {

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

// A tube of 501 rings of 1000 vertices: 1,000,000 triangles.
struct TriangleTube {
  // Vertices are laid out ring by ring: vertex i * 1000 + j is column j of ring i, so the second
  // argument, 501 * 1000 = 501,000, matches the rings filled below.
  TriMesh<float> mesh{3, 501 * 1000, 0, 0};
  TriMeshPainterGL<float> painter;
  TriangleTube() {
    for (int i = 0; i <= 500; ++i)
      for (int j = 0; j < 1000; ++j) {
        // Radius 30 and a rise of 0.2 per ring make a tube 100 units long.
        const double angle = 6.283185307179586 * j / 1000;
        mesh[i * 1000 + j] =
            Vector<float>{static_cast<float>(30 * std::cos(angle)),
                          static_cast<float>(30 * std::sin(angle)), static_cast<float>(i * 0.2)};
      }
    // Each of the 500 gaps between rings adds two triangles per column: 500 x 1000 x 2 =
    // 1,000,000. The `% 1000` closes the tube: for i = 0, j = 999 it gives a = 999, b = 0, so the
    // triangles are (999, 0, 1999) and (0, 1000, 1999).
    for (unsigned i = 0; i < 500; ++i)
      for (unsigned j = 0; j < 1000; ++j) {
        // a + 1000 is the same column on the next ring; i stays below 500, so the largest index is
        // 499,999 + 1000 = 500,999, the last vertex.
        const unsigned a = i * 1000 + j, b = i * 1000 + (j + 1) % 1000;
        mesh.addTriangle(a, b, a + 1000);
        mesh.addTriangle(b, b + 1000, a + 1000);
      }
    // Normals are computed only after every triangle is added, and before the painter takes the
    // shape.
    mesh.computeNormals();
    painter.setShape(mesh);
  }
};

// A 128^3 map whose values fall off from the middle.
struct VoxelCloud {
  VoxelMatrix<float> matrix{128, 128, 128};
  VoxelMatrixPainterGL<float> painter;
  VoxelCloud() {
    for (int k = 0; k < 128; ++k)
      for (int i = 0; i < 128; ++i)
        for (int j = 0; j < 128; ++j)
          matrix(i, j, k) =
              std::exp(-((i - 64) * (i - 64) + (j - 64) * (j - 64) + (k - 64) * (k - 64)) / 800.0f);
    painter.setVoxelMatrix(matrix);
    painter.setBoundingBox(
        BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{128, 128, 128}));
  }
};

void TriangleMeshFrame(benchmark::State& state) {
  TriangleTube scene;
  // A canvas never shown fails the set-up and yields no canvas, so the benchmark returns before
  // timing.
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kFrameWidth, kFrameHeight,
                                                   MeasuredCanvas::Painters{&scene.painter});
  if (!canvas) return;
  for (auto _ : state) canvas->paintOnce();
  state.counters["triangles"] = scene.mesh.getNumTriangles();
}
BENCHMARK(TriangleMeshFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void TriangleMeshFrameFloor(benchmark::State& state) {
  TriangleTube scene;
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kFrameWidth, kFrameHeight,
                                                   MeasuredCanvas::Painters{&scene.painter});
  if (!canvas) return;
  // The primitives are recorded once, outside the timed loop; each iteration only replays them.
  const RecordedGeometry geometry(scene.painter);
  for (auto _ : state) canvas->paintFloor([&] { geometry.replay(); });
}
BENCHMARK(TriangleMeshFrameFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void VoxelMatrixFrame(benchmark::State& state) {
  VoxelCloud scene;
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kFrameWidth, kFrameHeight,
                                                   MeasuredCanvas::Painters{&scene.painter});
  if (!canvas) return;
  for (auto _ : state) canvas->paintOnce();
}
BENCHMARK(VoxelMatrixFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void VoxelMatrixFrameFloor(benchmark::State& state) {
  VoxelCloud scene;
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kFrameWidth, kFrameHeight,
                                                   MeasuredCanvas::Painters{&scene.painter});
  if (!canvas) return;
  const RecordedGeometry geometry(scene.painter);
  for (auto _ : state) canvas->paintFloor([&] { geometry.replay(); });
  // Counts the vertices in the recorded primitives, which need not equal the 128^3 voxels.
  state.counters["points"] = static_cast<double>(geometry.vertexCount());
}
BENCHMARK(VoxelMatrixFrameFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
