// Frame times of the 3-D view on this machine's X server (a software
// renderer where there is no GPU), each beside its floor measured in the
// same run and the same context: 100,000 sphere symbols; 50 closed quad
// meshes of 100 x 100 quads with both caps; a mesh of 1,000,000
// triangles (a quad mesh of 500 bands of 1,000 quads, since the triangle
// mesh's painter is not built yet); and the rebuild of a surface model of
// 200 contours of 500 vertices after one vertex moved, beside the frame
// time of that model. Every frame is one paint pass into an 800 x 600
// widget's framebuffer, followed by glFinish.
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "app/render/quadmeshpaintergl.h"
#include "app/render/vdxmodelpaintergl.h"
#include "app/render/vdxrenderingpaintergl.h"
#include "app/render/verticespaintergl.h"
#include "measuredcanvas.h"
#include "support/renderstacks.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSpheres = 100000;
constexpr unsigned kSphereSeed = 28;
constexpr float kSphereRadius = 0.4f;
constexpr double kTwoPi = 6.283185307179586;

// 100,000 points spread over a 100-unit cube (seed 28).
const Vertices<float>& spherePoints() {
  static const Vertices<float> points = [] {
    Vertices<float> list(3, kSpheres, 0, 0);
    std::mt19937 random(kSphereSeed);
    std::uniform_real_distribution<float> coordinate(0.0f, 100.0f);
    for (int k = 0; k < kSpheres; ++k)
      list[k] = Vector<float>{coordinate(random), coordinate(random), coordinate(random)};
    return list;
  }();
  return points;
}

std::unique_ptr<VerticesPainterGL<float>> spherePainter() {
  auto painter = std::make_unique<VerticesPainterGL<float>>();
  painter->setShape(spherePoints());
  ShapePainterAttributesGL a = painter->getAttributes();
  a.setVertexSymbol(VertexSymbolGL::Sphere);
  a.setSymbolSize(kSphereRadius);
  a.setColor(Vector<int>{200, 120, 60});
  painter->setAttributes(a);
  return painter;
}

void Spheres(benchmark::State& state) {
  const auto painter = spherePainter();
  const auto canvas =
      setUpFixture<MeasuredCanvas>(state, kWidth, kHeight, MeasuredCanvas::Painters{painter.get()});
  if (!canvas) return;
  for (auto _ : state) canvas->paintOnce();
  state.counters["spheres"] = kSpheres;
}
BENCHMARK(Spheres)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: the same GLU spheres (a quadric each) drawn by a bare loop,
// without the painter.
void SpheresFloor(benchmark::State& state) {
  const auto painter = spherePainter();
  const auto canvas =
      setUpFixture<MeasuredCanvas>(state, kWidth, kHeight, MeasuredCanvas::Painters{painter.get()});
  if (!canvas) return;
  const Vertices<float>& points = spherePoints();
  for (auto _ : state)
    canvas->paintFloor([&] {
      glEnable(GL_COLOR_MATERIAL);
      glColor4ub(200, 120, 60, 255);
      glEnable(GL_CULL_FACE);
      for (int k = 0; k < kSpheres; ++k) {
        glPushMatrix();
        glTranslatef(points[k][0], points[k][1], points[k][2]);
        GLUquadric* const quadric = gluNewQuadric();
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluSphere(quadric, kSphereRadius, 8, 6);
        gluDeleteQuadric(quadric);
        glPopMatrix();
      }
      glDisable(GL_CULL_FACE);
      glDisable(GL_COLOR_MATERIAL);
    });
}
BENCHMARK(SpheresFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A closed cylinder of `levels` levels of `columns` vertices, radius r,
// its axis along z from z0, with both caps.
std::unique_ptr<QuadMesh<float>> cylinder(int levels, int columns, float r, float x, float y,
                                          float length) {
  auto mesh = std::make_unique<QuadMesh<float>>(3, levels, columns, 0, 0, false);
  for (int i = 0; i < levels; ++i)
    for (int j = 0; j < columns; ++j) {
      const double angle = kTwoPi * j / columns;
      mesh->level(i)[j] = Vector<float>{
          x + r * static_cast<float>(std::cos(angle)), y + r * static_cast<float>(std::sin(angle)),
          length * static_cast<float>(i) / static_cast<float>(levels - 1)};
    }
  mesh->buildCaps();
  return mesh;
}

// 50 meshes of 100 x 100 quads (101 levels of 100 vertices, closed) with
// both caps drawn, side by side.
struct MeshScene {
  std::vector<std::unique_ptr<QuadMesh<float>>> meshes;
  std::vector<std::unique_ptr<QuadMeshPainterGL<float>>> painters;

  std::vector<PainterGL<float>*> list() const {
    std::vector<PainterGL<float>*> all;
    for (const auto& painter : painters) all.push_back(painter.get());
    return all;
  }

  MeshScene() {
    for (int m = 0; m < 50; ++m) {
      meshes.push_back(cylinder(101, 100, 4.0f, 10.0f * (m % 10), 10.0f * (m / 10), 40.0f));
      painters.push_back(std::make_unique<QuadMeshPainterGL<float>>());
      painters.back()->setShape(*meshes.back());
      ShapePainterAttributesGL a = painters.back()->getAttributes();
      a.setColor(Vector<int>{200, 120, 60});
      a.setBeginCapFlag(true);
      a.setEndCapFlag(true);
      painters.back()->setAttributes(a);
    }
  }
};

void QuadMeshesWithCaps(benchmark::State& state) {
  const MeshScene scene;
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kWidth, kHeight, scene.list());
  if (!canvas) return;
  for (auto _ : state) canvas->paintOnce();
}
BENCHMARK(QuadMeshesWithCaps)->Unit(benchmark::kMillisecond)->UseRealTime();

void QuadMeshesWithCapsFloor(benchmark::State& state) {
  const MeshScene scene;
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kWidth, kHeight, scene.list());
  if (!canvas) return;
  std::vector<RecordedGeometry> geometry;
  for (const auto& painter : scene.painters) geometry.emplace_back(*painter);
  long vertices = 0;
  for (const RecordedGeometry& g : geometry) vertices += g.vertexCount();
  for (auto _ : state)
    canvas->paintFloor([&] {
      for (const RecordedGeometry& g : geometry) g.replay();
    });
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(QuadMeshesWithCapsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// 501 levels of 1,000 vertices, closed: 500 x 1,000 quads, 1,000,000
// triangles.
struct MillionTriangles {
  std::unique_ptr<QuadMesh<float>> mesh = cylinder(501, 1000, 30.0f, 0, 0, 100.0f);
  QuadMeshPainterGL<float> painter;
  MillionTriangles() {
    painter.setShape(*mesh);
    ShapePainterAttributesGL a = painter.getAttributes();
    a.setColor(Vector<int>{200, 120, 60});
    painter.setAttributes(a);
  }
};

void MillionTriangleMesh(benchmark::State& state) {
  MillionTriangles scene;
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kWidth, kHeight,
                                                   MeasuredCanvas::Painters{&scene.painter});
  if (!canvas) return;
  for (auto _ : state) canvas->paintOnce();
  state.counters["triangles"] = 1e6;
}
BENCHMARK(MillionTriangleMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floors: the same strips replayed from arrays, and the same 1,000,000
// triangles as one GL_TRIANGLES block (three vertices each, as a triangle
// mesh is drawn).
void MillionTriangleFloor(benchmark::State& state, bool strips) {
  MillionTriangles scene;
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kWidth, kHeight,
                                                   MeasuredCanvas::Painters{&scene.painter});
  if (!canvas) return;
  const RecordedGeometry geometry(scene.painter);
  std::vector<std::array<float, 3>> corners, normals;
  if (!strips) {
    for (const GLPrimitive& p : geometry.primitives)
      for (std::size_t k = 2; k < p.vertices.size(); ++k)
        for (const std::size_t c : {k - 2, k - 1, k}) {
          corners.push_back(p.vertices[c]);
          normals.push_back(p.normals[c]);
        }
  }
  for (auto _ : state)
    canvas->paintFloor([&] {
      if (strips) {
        geometry.replay();
        return;
      }
      glEnable(GL_COLOR_MATERIAL);
      glColor4ub(200, 120, 60, 255);
      glBegin(GL_TRIANGLES);
      for (std::size_t k = 0; k < corners.size(); ++k) {
        glNormal3fv(normals[k].data());
        glVertex3fv(corners[k].data());
      }
      glEnd();
      glDisable(GL_COLOR_MATERIAL);
    });
  state.counters["triangles"] = strips ? 1e6 : static_cast<double>(corners.size() / 3);
}
BENCHMARK_CAPTURE(MillionTriangleFloor, strips, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MillionTriangleFloor, triangles, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A surface model of 200 contours of 500 vertices (one per section, the
// radius swelling and shrinking along the stack), resampled to the default
// 100 x 100 mesh.
struct LargeModel {
  std::unique_ptr<VDXStack> stack = makeRenderStack("large", 200, 2.0f, 1000, 1000);
  Model* model;
  VDXRenderingPainterGL painter;
  LargeModel() {
    model = &appendModel(*stack, MPrimitive::Polygon, "body");
    for (int s = 0; s < 200; ++s) {
      const double radius = 150 + 250 * std::sin(3.14159 * (s + 0.5) / 200);
      addItem(*model, *stack->getSlice(s), circlePixels(500, radius, 500, 500));
    }
    painter.setModel(*model);
  }
};

void RebuildAfterAVertexMoves(benchmark::State& state) {
  LargeModel scene;
  ModelItem& item = *scene.model->getItem(100);
  const Vector<int> original = item.getVertices()[0];
  int step = 0;
  for (auto _ : state) {
    const int shift = (++step % 2) * 20;
    item.moveVertex(0, Vector<int>{original[0] + shift, original[1]});
    scene.painter.processItemVertexChange(item);
  }
  state.counters["contours"] = 200;
  state.counters["vertices"] = 200 * 500;
}
BENCHMARK(RebuildAfterAVertexMoves)->Unit(benchmark::kMillisecond)->UseRealTime();

void FrameOfTheLargeModel(benchmark::State& state) {
  LargeModel scene;
  const auto canvas = setUpFixture<MeasuredCanvas>(state, kWidth, kHeight,
                                                   MeasuredCanvas::Painters{&scene.painter});
  if (!canvas) return;
  for (auto _ : state) canvas->paintOnce();
}
BENCHMARK(FrameOfTheLargeModel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
