// What the quad-mesh painter draws: surface strips with their normals, the
// wire mesh, the caps, opacity and the shapes it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/quadmeshpaintergl.h"
#include "foundation/typeerror.h"
#include "geometry/trimesh.h"
#include "support/expecterror.h"
#include "support/recordingglcalls.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// h levels of w vertices on a circle of the radius, counter-clockwise,
// level i at z = i; closed unless `open`, then the circle's arc.
QuadMesh<float> cylinderMesh(int h, int w, float radius, bool open = false) {
  QuadMesh<float> mesh(3, h, w, 0, 0, open);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const double angle = kTwoPi * j / w;
      mesh.level(i)[j] = Vector<float>{static_cast<float>(radius * std::cos(angle)),
                                       static_cast<float>(radius * std::sin(angle)),
                                       static_cast<float>(i)};
    }
  return mesh;
}

void setMeshAttributes(QuadMeshPainterGL<float>& painter,
                       const std::function<void(ShapePainterAttributesGL&)>& edit) {
  ShapePainterAttributesGL a = painter.getAttributes();
  edit(a);
  painter.setAttributes(a);
}

// The normals point inward, along minus the radius, within single
// precision, on the end levels as in the middle.
TEST(QuadMeshPainter, NormalsOfAClosedCylinderPointInwardAlongTheRadius) {
  const int h = 4, w = 12;
  const QuadMesh<float> mesh = cylinderMesh(h, w, 5.0f);
  QuadMeshPainterGL<float> painter;
  painter.setShape(mesh);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const Vector<float> n = painter.getNormal(i, j);
      const double angle = kTwoPi * j / w;
      EXPECT_NEAR(n[0], -std::cos(angle), 1e-5) << i << "," << j;
      EXPECT_NEAR(n[1], -std::sin(angle), 1e-5) << i << "," << j;
      EXPECT_NEAR(n[2], 0.0, 1e-5) << i << "," << j;
    }
}

TEST(QuadMeshPainter, SurfaceIsOneStripPerBandClosedByColumnZeroAgain) {
  const int h = 3, w = 5;
  for (const bool open : {false, true}) {
    const QuadMesh<float> mesh = cylinderMesh(h, w, 2.0f, open);
    QuadMeshPainterGL<float> painter;
    painter.setShape(mesh);
    RecordingGLCalls gl;
    painter.glDraw();
    const std::vector<GLPrimitive> strips = gl.primitives();
    ASSERT_EQ(strips.size(), static_cast<std::size_t>(h - 1));
    const std::size_t columns = open ? w : w + 1;
    for (int r = 0; r < h - 1; ++r) {
      EXPECT_EQ(strips[r].mode, GLenum(GL_TRIANGLE_STRIP));
      ASSERT_EQ(strips[r].vertices.size(), 2 * columns);
      EXPECT_EQ(strips[r].vertices[0][2], float(r));
      EXPECT_EQ(strips[r].vertices[1][2], float(r + 1));
      EXPECT_EQ(strips[r].vertices[2 * columns - 1], strips[r].vertices[open ? 2 * w - 1 : 1]);
      // Every vertex carries its own normal.
      EXPECT_EQ(gl.count("glNormal3f"), gl.count("glVertex3f"));
    }
    // At an open end only the inner quad counts: the end normal is that
    // quad's, half a column further round than the radius.
    if (open) {
      const Vector<float> end = painter.getNormal(1, 0);
      EXPECT_NEAR(end[0], -std::cos(kTwoPi / (2 * w)), 1e-5);
      EXPECT_NEAR(end[1], -std::sin(kTwoPi / (2 * w)), 1e-5);
    }
  }
}

TEST(QuadMeshPainter, OneLevelDrawsNoBandAndHasZeroNormals) {
  const QuadMesh<float> mesh = cylinderMesh(1, 6, 1.0f);
  QuadMeshPainterGL<float> painter;
  painter.setShape(mesh);
  EXPECT_EQ(painter.getNormal(0, 3), (Vector<float>{0, 0, 0}));
  RecordingGLCalls gl;
  painter.glDraw();
  EXPECT_TRUE(gl.primitives().empty());
}

// A degenerate triangle (the upper level shrunk to an apex) adds nothing
// to its corners, and a vertex whose triangles are all degenerate keeps a
// zero normal: never a division by a zero length.
TEST(QuadMeshPainter, DegenerateTrianglesContributeNothing) {
  QuadMesh<float> cone = cylinderMesh(2, 4, 1.0f);
  for (int j = 0; j < 4; ++j) cone.level(1)[j] = Vector<float>{0, 0, 1};
  QuadMeshPainterGL<float> painter;
  painter.setShape(cone);
  // The apex as column 0 meets the faces either side of the x axis only.
  const Vector<float> apex = painter.getNormal(1, 0);
  EXPECT_NEAR(apex.norm(), 1.0f, 1e-5);
  EXPECT_NEAR(apex[1], 0.0f, 1e-5);

  QuadMesh<float> point = cylinderMesh(2, 4, 0.0f);
  for (int j = 0; j < 4; ++j) point.level(1)[j] = Vector<float>{0, 0, 0};
  QuadMeshPainterGL<float> collapsed;
  collapsed.setShape(point);
  EXPECT_EQ(collapsed.getNormal(0, 0), (Vector<float>{0, 0, 0}));
  EXPECT_EQ(collapsed.getNormal(1, 2), (Vector<float>{0, 0, 0}));
}

TEST(QuadMeshPainter, MeshModeDrawsLevelsThenColumnsWithoutNormals) {
  const int h = 3, w = 4;
  const QuadMesh<float> mesh = cylinderMesh(h, w, 1.0f);
  QuadMeshPainterGL<float> painter;
  painter.setShape(mesh);
  setMeshAttributes(painter, [](ShapePainterAttributesGL& a) { a.setDisplayMode(DisplayModeGL::Mesh); });
  RecordingGLCalls gl;
  painter.glDraw();
  const std::vector<GLPrimitive> lines = gl.primitives();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(h + w));
  for (int i = 0; i < h; ++i) {
    EXPECT_EQ(lines[i].mode, GLenum(GL_LINE_LOOP));
    EXPECT_EQ(lines[i].segments(), w);
  }
  for (int j = 0; j < w; ++j) {
    EXPECT_EQ(lines[h + j].mode, GLenum(GL_LINE_STRIP));
    EXPECT_EQ(lines[h + j].segments(), h - 1);
    EXPECT_EQ(lines[h + j].vertices[2][2], 2.0f);
  }
  EXPECT_EQ(gl.count("glNormal3f"), 0);
}

// Caps are drawn in the body's mode after it, begin first, each only when
// its flag is set true and the mesh has it.
TEST(QuadMeshPainter, CapsFollowTheirFlags) {
  QuadMesh<float> mesh = cylinderMesh(3, 8, 2.0f);
  mesh.buildCaps();
  ASSERT_TRUE(mesh.hasBeginCap());
  const int capStrips = mesh.getBeginCap()->getHeight() - 1;
  const struct {
    bool setBegin, begin, setEnd, end;
    int extraStrips;
  } cases[] = {{false, false, false, false, 0},
               {true, false, true, false, 0},
               {true, true, false, false, capStrips},
               {false, false, true, true, capStrips},
               {true, true, true, true, 2 * capStrips}};
  for (const auto& c : cases) {
    QuadMeshPainterGL<float> painter;
    painter.setShape(mesh);
    setMeshAttributes(painter, [&](ShapePainterAttributesGL& a) {
      if (c.setBegin) a.setBeginCapFlag(c.begin);
      if (c.setEnd) a.setEndCapFlag(c.end);
      a.setColor(Vector<int>{9, 8, 7});
    });
    RecordingGLCalls gl;
    painter.glDraw();
    EXPECT_EQ(static_cast<int>(gl.primitives().size()), 2 + c.extraStrips);
    // Each cap applies the body's colour again around itself.
    EXPECT_EQ(gl.count("glColor4ub"), 1 + (c.extraStrips > 0 ? c.extraStrips / capStrips : 0));
  }
  // The begin cap lies in the first level's plane.
  QuadMeshPainterGL<float> painter;
  painter.setShape(mesh);
  setMeshAttributes(painter, [](ShapePainterAttributesGL& a) { a.setBeginCapFlag(true); });
  RecordingGLCalls gl;
  painter.glDraw();
  const std::vector<GLPrimitive> drawn = gl.primitives();
  for (std::size_t k = 2; k < drawn.size(); ++k)
    for (const auto& v : drawn[k].vertices) EXPECT_NEAR(v[2], 0.0f, 1e-6);

  // Without caps on the mesh, a flag draws nothing more.
  const QuadMesh<float> plain = cylinderMesh(3, 8, 2.0f);
  QuadMeshPainterGL<float> noCaps;
  noCaps.setShape(plain);
  setMeshAttributes(noCaps, [](ShapePainterAttributesGL& a) { a.setBeginCapFlag(true); });
  RecordingGLCalls none;
  noCaps.glDraw();
  EXPECT_EQ(none.primitives().size(), 2u);
}

TEST(QuadMeshPainter, OpaqueUnlessATransparencyOtherThan255IsSet) {
  const struct {
    bool set;
    float transparency;
    bool opaque;
  } cases[] = {{false, 0, true}, {true, 255.0f, true}, {true, 254.5f, false}, {true, 0, false}};
  for (const auto& c : cases) {
    QuadMeshPainterGL<float> painter;
    setMeshAttributes(painter, [&](ShapePainterAttributesGL& a) {
      a.clear();
      if (c.set) a.setTransparency(c.transparency);
    });
    EXPECT_EQ(painter.isOpaque(), c.opaque) << c.transparency;
  }
}

TEST(QuadMeshPainter, OtherShapesAreRefusedAndTheShapeKept) {
  const QuadMesh<float> mesh = cylinderMesh(2, 3, 1.0f);
  QuadMeshPainterGL<float> painter;
  painter.setShape(mesh);
  const Vertices<float> points(3, 2, 0, 0);
  const CurveStack<float> stack(3, 2, 3, 0, 0, false);
  const TriMesh<float> triangles;
  for (const Shape<float>* shape : std::vector<const Shape<float>*>{&points, &stack, &triangles})
    expectError<TypeError>([&] { painter.setShape(*shape); },
                           "void QuadMeshPainterGL<T>::setShape(...)",
                           "Non QuadMesh shape passed as function argument");
  EXPECT_EQ(&painter.getShape(), &mesh);
  EXPECT_NEAR(painter.getNormal(0, 0)[0], -1.0f, 1e-5);
}

}  // namespace
