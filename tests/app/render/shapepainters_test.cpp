// What the point, curve, stack and box painters draw, recorded through the
// OpenGL seam.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/render/boundingboxpaintergl.h"
#include "app/render/curvepaintergl.h"
#include "app/render/curvestackpaintergl.h"
#include "app/render/shapeviewerpaintergl.h"
#include "app/render/vertexstackpaintergl.h"
#include "app/render/verticespaintergl.h"
#include "support/recordingglcalls.h"

namespace {

// n vertices (k, 2k, 3k) on a store of their own.
Curve<float> numberedCurve(int n, bool open) {
  Curve<float> curve(3, n, 0, 0, open);
  for (int k = 0; k < n; ++k) {
    const auto f = static_cast<float>(k);
    curve[k] = Vector<float>{f, 2 * f, 3 * f};
  }
  return curve;
}

// The attributes are copied, one setting is changed and the whole set is written back, so every
// other attribute the painter had is kept.
void withMode(ShapePainterGL<float>& painter, DisplayModeGL mode) {
  ShapePainterAttributesGL a = painter.getAttributes();
  a.setDisplayMode(mode);
  painter.setAttributes(a);
}

void withSymbol(ShapePainterGL<float>& painter, VertexSymbolGL symbol) {
  ShapePainterAttributesGL a = painter.getAttributes();
  a.setVertexSymbol(symbol);
  painter.setAttributes(a);
}

// Keeps the primitives' modes in drawing order, so the comparisons below check the order as well
// as the kinds.
std::vector<GLenum> modesOf(const std::vector<GLPrimitive>& primitives) {
  std::vector<GLenum> modes;
  for (const GLPrimitive& p : primitives) modes.push_back(p.mode);
  return modes;
}

// n = 0 and 1 cover the cases with no segment, n = 2 is the smallest curve with one, and each size
// is drawn both open and closed.
TEST(CurvePainter, OpenCurvesDrawOneSegmentFewerThanClosedOnes) {
  for (const int n : {0, 1, 2, 5}) {
    for (const bool open : {true, false}) {
      const Curve<float> curve = numberedCurve(n, open);
      CurvePainterGL<float> painter;
      painter.setShape(curve);
      // The recorder is never handed to the painter; the calls it lists are those made between its
      // creation and the reads below, which is why each draw gets a recorder of its own.
      RecordingGLCalls gl;
      painter.glDraw();
      const std::vector<GLPrimitive> lines = gl.primitives();
      ASSERT_EQ(lines.size(), 1u);  // an empty curve still gives an empty block
      EXPECT_EQ(lines[0].mode, GLenum(open ? GL_LINE_STRIP : GL_LINE_LOOP));
      EXPECT_EQ(lines[0].vertices.size(), static_cast<std::size_t>(n));
      // An open strip of n vertices has n - 1 segments and a closed loop has n, so n = 5 gives 4
      // open and 5 closed; with fewer than two vertices neither has any.
      const int expected = n < 2 ? 0 : open ? n - 1 : n;
      EXPECT_EQ(lines[0].segments(), expected) << n << (open ? " open" : " closed");
      if (n == 5) {
        // Vertex k is (k, 2k, 3k), so the last of five vertices is (4, 8, 12).
        EXPECT_EQ(lines[0].vertices[4], (std::array<float, 3>{4, 8, 12}));
      }
    }
  }
}

// Only the two symbol modes draw points, SymbolCurve putting its line strip before them; every
// other mode, None included, falls back to the line strip alone.
TEST(CurvePainter, DisplayModeChoosesLinesPointsOrBoth) {
  const Curve<float> curve = numberedCurve(4, true);
  const struct {
    DisplayModeGL mode;
    std::vector<GLenum> primitives;
  } cases[] = {
      {DisplayModeGL::Symbol, {GL_POINTS}},
      {DisplayModeGL::SymbolCurve, {GL_LINE_STRIP, GL_POINTS}},
      {DisplayModeGL::None, {GL_LINE_STRIP}},
      {DisplayModeGL::Curve, {GL_LINE_STRIP}},
      {DisplayModeGL::Mesh, {GL_LINE_STRIP}},
      {DisplayModeGL::Surface, {GL_LINE_STRIP}},
  };
  for (const auto& c : cases) {
    CurvePainterGL<float> painter;
    painter.setShape(curve);
    withMode(painter, c.mode);
    RecordingGLCalls gl;
    painter.glDraw();
    EXPECT_EQ(modesOf(gl.primitives()), c.primitives) << static_cast<int>(c.mode);
  }
}

TEST(VerticesPainter, DotsArePointsOfTheSymbolSizeAndSolidsAreCulledOnePerVertex) {
  const Curve<float> points = numberedCurve(3, true);
  for (const VertexSymbolGL symbol : {VertexSymbolGL::None, VertexSymbolGL::Dot}) {
    VerticesPainterGL<float> painter;
    painter.setShape(points);
    withSymbol(painter, symbol);
    RecordingGLCalls gl;
    painter.glDraw();
    EXPECT_EQ(modesOf(gl.primitives()), std::vector<GLenum>{GL_POINTS});
    // No size was set on this painter, and the point size it records is 10.
    EXPECT_EQ(gl.named("glPointSize")[0].args[0], 10.0);
  }
  const struct {
    VertexSymbolGL symbol;
    const char* call;
    GLenum mode;
  } solids[] = {{VertexSymbolGL::Sphere, "gluSphere", 0},
                {VertexSymbolGL::Cube, "glBegin", GL_QUADS},
                {VertexSymbolGL::Tetrahedron, "glBegin", GL_TRIANGLES},
                {VertexSymbolGL::Diamond, "glBegin", GL_TRIANGLES}};
  for (const auto& s : solids) {
    VerticesPainterGL<float> painter;
    painter.setShape(points);
    withSymbol(painter, s.symbol);
    RecordingGLCalls gl;
    painter.glDraw();
    // Each of the three vertices is drawn inside its own push and pop pair, moved to its position;
    // the third one, k = 2, sits at (2, 4, 6).
    EXPECT_EQ(gl.count("glTranslatef"), 3);
    EXPECT_EQ(gl.named("glTranslatef")[2].args, (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(gl.count("glPushMatrix"), 3);
    EXPECT_EQ(gl.count("glPopMatrix"), 3);
    EXPECT_GE(gl.count(s.call), 3);
    // Every primitive a solid records must have that solid's mode.
    for (const GLPrimitive& p : gl.primitives()) EXPECT_EQ(p.mode, s.mode);
    // Culling on before the solids, off after them.
    const std::vector<std::string> names = gl.names();
    EXPECT_EQ(gl.named("glEnable")[0].args[0], GL_CULL_FACE);
    EXPECT_EQ(gl.named("glCullFace")[0].args[0], GL_BACK);
    EXPECT_EQ(gl.named("glDisable").back().args[0], GL_CULL_FACE);
    // Turning culling off is the very last call, so nothing drawn after the solids is culled.
    EXPECT_EQ(names.back(), "glDisable");
  }
}

// The solids enclose the volume of a sphere of the symbol size's radius.
TEST(VerticesPainter, SolidSymbolsHaveTheSizesOfEqualVolume) {
  // One vertex, k = 0, puts the solid at the origin.
  const Curve<float> origin = numberedCurve(1, true);
  const struct {
    bool sized;
    float size;
    float sphere;
    float cubeHalfSide;
    float diamondApex;
  } cases[] = {{false, 0, 1, 0.805996f, 1.1624473f}, {true, 4, 4, 3.223984f, 4.6497894f}};
  for (const auto& c : cases) {
    VerticesPainterGL<float> painter;
    painter.setShape(origin);
    ShapePainterAttributesGL a = painter.getAttributes();
    if (c.sized) {
      a.setSymbolSize(c.size);
    } else {
      a.clear();
      a.setVertexSymbol(VertexSymbolGL::Sphere);
    }
    painter.setAttributes(a);
    // Sets the symbol, draws, and hands back the recorder through a unique_ptr so the caller can
    // read its calls once the lambda has returned.
    const auto draw = [&](VertexSymbolGL symbol) {
      withSymbol(painter, symbol);
      auto gl = std::make_unique<RecordingGLCalls>();
      painter.glDraw();
      return gl;
    };
    EXPECT_FLOAT_EQ(draw(VertexSymbolGL::Sphere)->named("gluSphere")[0].args[0], c.sphere);
    EXPECT_EQ(draw(VertexSymbolGL::Sphere)->named("gluSphere")[0].args[1], 8);
    const std::vector<GLPrimitive> cube = draw(VertexSymbolGL::Cube)->primitives();
    ASSERT_EQ(cube.size(), 1u);
    // The 24 vertices are six faces of four corners each, all in one GL_QUADS block.
    EXPECT_EQ(cube[0].vertices.size(), 24u);
    EXPECT_FLOAT_EQ(cube[0].vertices[0][0], c.cubeHalfSide);
    // Vertex 4 is the first corner of the second face, and its normal points along +x.
    EXPECT_EQ(cube[0].normals[4], (std::array<float, 3>{1, 0, 0}));
    const std::vector<GLPrimitive> diamond = draw(VertexSymbolGL::Diamond)->primitives();
    // The diamond is drawn in two blocks, one with its apex on +z and one with its apex on -z.
    ASSERT_EQ(diamond.size(), 2u);
    EXPECT_FLOAT_EQ(diamond[0].vertices[0][2], c.diamondApex);
    EXPECT_FLOAT_EQ(diamond[1].vertices[0][2], -c.diamondApex);
    const std::vector<GLPrimitive> tetrahedron = draw(VertexSymbolGL::Tetrahedron)->primitives();
    ASSERT_EQ(tetrahedron.size(), 1u);
    // Four triangles of three vertices each; the first four recorded vertices are taken to be the
    // four distinct corners.
    ASSERT_EQ(tetrahedron[0].vertices.size(), 12u);
    // The centroid of the four corners is the origin; every edge is as long.
    const auto& v = tetrahedron[0].vertices;
    const std::array<float, 3> corners[4] = {v[0], v[1], v[2], v[3]};
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(corners[0][axis] + corners[1][axis] + corners[2][axis] + corners[3][axis], 0,
                  1e-5);
    const auto distance = [](const std::array<float, 3>& p, const std::array<float, 3>& q) {
      return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
    };
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j)
        EXPECT_NEAR(distance(corners[i], corners[j]), 3.2878976 * c.sphere, 1e-5 * c.sphere);
  }
}

// No shape is set here, and the check is that these two symbols record no call at all.
TEST(VerticesPainter, NoneAndDotDrawNoSolid) {
  VerticesPainterGL<float> painter;
  for (const VertexSymbolGL symbol : {VertexSymbolGL::None, VertexSymbolGL::Dot}) {
    withSymbol(painter, symbol);
    RecordingGLCalls gl;
    painter.glDrawSymbol();
    EXPECT_TRUE(gl.calls.empty());
  }
}

TEST(StackPainters, EveryLevelIsDrawnByATemporaryPainterWithTheStateAgain) {
  // Three closed levels of four vertices each; level i lies in the plane z = i, so the third
  // level's first vertex has z = 2.
  CurveStack<float> stack(3, 3, 4, 0, 0, false);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      stack.level(i)[j] = Vector<float>{float(j), float(j % 2), float(i)};
  CurveStackPainterGL<float> curves;
  curves.setShape(stack);
  {
    RecordingGLCalls gl;
    curves.glDraw();
    EXPECT_EQ(modesOf(gl.primitives()),
              (std::vector<GLenum>{GL_LINE_LOOP, GL_LINE_LOOP, GL_LINE_LOOP}));
    // One line width for the stack plus one for each of the three levels gives four.
    EXPECT_EQ(gl.count("glLineWidth"), 4);  // the stack's own, then once per level
    EXPECT_EQ(gl.primitives()[2].vertices[0][2], 2.0f);
  }
  // A vertex stack draws points whatever its display mode.
  VertexStackPainterGL<float> points;
  points.setShape(stack);
  // Curve mode is set to show that points are drawn anyway.
  withMode(points, DisplayModeGL::Curve);
  {
    RecordingGLCalls gl;
    points.glDraw();
    EXPECT_EQ(modesOf(gl.primitives()), (std::vector<GLenum>{GL_POINTS, GL_POINTS, GL_POINTS}));
  }
  const CurveStack<float> empty(3, 0, 0, 0, 0, false);
  curves.setShape(empty);
  RecordingGLCalls gl;
  curves.glDraw();
  EXPECT_TRUE(gl.primitives().empty());
  // With no levels, only the stack's own line width is recorded.
  EXPECT_EQ(gl.count("glLineWidth"), 1);
}

TEST(BoundingBoxPainter, DrawsTwelveEdgesOfANonDegenerateActiveBox) {
  BoundingBoxPainterGL<float> painter;
  {
    RecordingGLCalls gl;
    painter.glDraw();
    // A painter with no box set records no calls.
    EXPECT_TRUE(gl.calls.empty());
  }
  painter.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{1, 2, 3}));
  {
    RecordingGLCalls gl;
    painter.glDraw();
    const std::vector<GLPrimitive> p = gl.primitives();
    ASSERT_EQ(modesOf(p), (std::vector<GLenum>{GL_LINE_LOOP, GL_LINE_LOOP, GL_LINES}));
    for (const auto& v : p[0].vertices) EXPECT_EQ(v[2], 0.0f);
    for (const auto& v : p[1].vertices) EXPECT_EQ(v[2], 3.0f);
    // The two loops at z = 0 and z = 3 have four edges each, and the four vertical pairs add the
    // last four, twelve in all.
    EXPECT_EQ(p[0].segments() + p[1].segments() + p[2].segments(), 12);
    for (std::size_t k = 0; k < p[2].vertices.size(); k += 2) {
      EXPECT_EQ(p[2].vertices[k][0], p[2].vertices[k + 1][0]);
      EXPECT_EQ(p[2].vertices[k][1], p[2].vertices[k + 1][1]);
      // Each GL_LINES pair shares its x and y and differs only in z, so it is a vertical edge.
      EXPECT_NE(p[2].vertices[k][2], p[2].vertices[k + 1][2]);
    }
    EXPECT_EQ(gl.named("glColor4ub")[0].args, (std::vector<double>{255, 255, 255, 255}));
    EXPECT_EQ(gl.named("glDisable")[0].args[0], GL_LIGHTING);
    // Lighting is disabled before the edges, and the drawing ends on an enable call.
    EXPECT_EQ(gl.names().back(), "glEnable");
  }
  painter.setActive(false);
  RecordingGLCalls gl;
  painter.glDraw();
  // An inactive painter draws nothing, even with a box set.
  EXPECT_TRUE(gl.calls.empty());
}

TEST(ShapeViewerPainter, ForwardsToItsProxy) {
  const Curve<float> curve = numberedCurve(3, false);
  CurvePainterGL<float> proxy;
  proxy.setShape(curve);
  ShapeViewerPainterGL entry;
  // A new entry reports a name counter of 1 and starts out unselected.
  EXPECT_EQ(entry.getNameCounter(), 1);
  EXPECT_FALSE(entry.isSelected());
  entry.setProxy(&proxy);
  // The box comes from the proxy's curve, whose largest vertex is vertex 2, (2, 4, 6).
  EXPECT_EQ(entry.boundingBox().getVertex2(), (Vector<float>{2, 4, 6}));
  RecordingGLCalls gl;
  entry.glDraw();
  // The closed three-vertex curve of the proxy is drawn as one loop.
  EXPECT_EQ(modesOf(gl.primitives()), std::vector<GLenum>{GL_LINE_LOOP});
}

}  // namespace
