// What the triangle-mesh and voxel-matrix painters draw, through the
// recording OpenGL seam.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/render/trimeshpaintergl.h"
#include "app/render/voxelmatrixpaintergl.h"
#include "foundation/typeerror.h"
#include "geometry/quadmesh.h"
#include "support/expecterror.h"
#include "support/recordingglcalls.h"

namespace {

// A tetrahedron's four faces, counter-clockwise seen from outside.
TriMesh<float> tetrahedron() {
  // Four vertices set by index and four triangles by vertex indices; computeNormals fills the
  // per-vertex normals that the drawing test compares.
  TriMesh<float> mesh(3, 4, 0, 0);
  mesh[0] = Vector<float>{0, 0, 0};
  mesh[1] = Vector<float>{1, 0, 0};
  mesh[2] = Vector<float>{0, 1, 0};
  mesh[3] = Vector<float>{0, 0, 1};
  mesh.addTriangle(0, 2, 1);
  mesh.addTriangle(0, 1, 3);
  mesh.addTriangle(0, 3, 2);
  mesh.addTriangle(1, 2, 3);
  mesh.computeNormals();
  return mesh;
}

// A non-negative count sets the smoothing. A negative one rebuilds the set with only the display
// mode kept, so smoothing becomes undefined while the painter stays in its surface or mesh mode.
void setSmoothing(TriMeshPainterGL<float>& painter, int passes) {
  ShapePainterAttributesGL a = painter.getAttributes();
  if (passes >= 0) a.setSmoothing(passes);
  else {
    const ShapePainterAttributesGL old = a;
    a.clear();
    a.setDisplayMode(old.getDisplayMode());
  }
  painter.setAttributes(a);
}

// An axis-aligned box from the origin to side on every axis.
BoundingBox<float> cube(float side) {
  return BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{side, side, side});
}

}  // namespace

// The surface is one GL_TRIANGLES block of 12 vertices, three per triangle, so index 5 is the
// third vertex of triangle 1. The mesh draws the three edges of each triangle: 12 segments, though
// a tetrahedron has only 6 distinct edges, and it sends no normals.
TEST(TriMeshPainter, SurfaceIsOneTriangleBlockWithTheStoredNormalsAndMeshItsEdges) {
  const TriMesh<float> mesh = tetrahedron();
  TriMeshPainterGL<float> painter;
  painter.setShape(mesh);
  EXPECT_TRUE(painter.isOpaque());
  {
    RecordingGLCalls gl;
    painter.glDraw();
    const std::vector<GLPrimitive> blocks = gl.primitives();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].mode, GLenum(GL_TRIANGLES));
    ASSERT_EQ(blocks[0].vertices.size(), 12u);
    // Triangle 1 is (0, 1, 3): its third vertex is vertex 3 with its normal.
    EXPECT_EQ(blocks[0].vertices[5], (std::array<float, 3>{0, 0, 1}));
    const Vector<float>& n3 = mesh.getNormal(3);
    EXPECT_EQ(blocks[0].normals[5], (std::array<float, 3>{n3[0], n3[1], n3[2]}));
  }
  ShapePainterAttributesGL a = painter.getAttributes();
  a.setDisplayMode(DisplayModeGL::Mesh);
  painter.setAttributes(a);
  RecordingGLCalls gl;
  painter.glDraw();
  const std::vector<GLPrimitive> lines = gl.primitives();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].mode, GLenum(GL_LINES));
  EXPECT_EQ(lines[0].segments(), 12);
  EXPECT_EQ(gl.count("glNormal3f"), 0);
}

// The painter changes the normals of the mesh it was given, so the test reads them from its own
// mesh. Smoothing set before the mesh, or set again to the same value, leaves odd in place. A new
// value recomputes and then smooths them, and removing the smoothing recomputes the plain normals
// of a fresh tetrahedron.
TEST(TriMeshPainter, OnlyAChangeOfTheSmoothingWhileAMeshIsSetSmoothsTheNormals) {
  TriMesh<float> mesh = tetrahedron();
  const Vector<float> odd{0, 0, 1};
  mesh.setNormal(0, odd);
  TriMeshPainterGL<float> painter;
  setSmoothing(painter, 3);  // before the mesh: the normals stay
  painter.setShape(mesh);
  EXPECT_EQ(mesh.getNormal(0), odd);
  setSmoothing(painter, 2);  // a change: recomputed, then smoothed
  const Vector<float> smoothed = mesh.getNormal(0);
  EXPECT_NE(smoothed, odd);
  mesh.setNormal(0, odd);
  setSmoothing(painter, 2);  // the same value: nothing
  EXPECT_EQ(mesh.getNormal(0), odd);
  setSmoothing(painter, -1);  // removed: the plain normals again
  TriMesh<float> plain = tetrahedron();
  EXPECT_EQ(mesh.getNormal(0), plain.getNormal(0));
}

// A quad mesh is refused with a TypeError naming setShape, and the painter keeps referring to the
// first mesh. A transparency of 254.5 already makes it not opaque.
TEST(TriMeshPainter, RefusesAnotherShapeAndKeepsItsOwn) {
  const TriMesh<float> mesh = tetrahedron();
  TriMeshPainterGL<float> painter;
  painter.setShape(mesh);
  const QuadMesh<float> quads(3, 2, 4, 0, 0, false);
  expectErrorCase({"a quad mesh", [&] { painter.setShape(quads); }, typeid(TypeError),
                   "void TriMeshPainterGL<T>::setShape(...)",
                   "Non TriMesh shape passed as function argument"});
  EXPECT_EQ(&painter.getShape(), &mesh);
  ShapePainterAttributesGL a = painter.getAttributes();
  a.setTransparency(254.5f);
  painter.setAttributes(a);
  EXPECT_FALSE(painter.isOpaque());
}

// Voxels of value 0 or NaN are left out; the largest is 0.45 of the
// smallest cell wide and half of it half that.
TEST(VoxelMatrixPainter, SizesScaleWithTheValueAndEmptyVoxelsAreLeftOut) {
  // Three cells over a 30 by 10 by 10 box are each 10 wide. The largest value, 4, gets 0.45 × 10 =
  // 4.5, and value 2 gets half of that, 2.25. Value 0 is skipped, so two sizes are sent, and the
  // points sit at cell centres x = 15 and 25, y = z = 5.
  VoxelMatrix<float> m(3, 1, 1);
  m(0, 0, 0) = 0;
  m(1, 0, 0) = 2;
  m(2, 0, 0) = 4;
  VoxelMatrixPainterGL<float> painter;
  painter.setVoxelMatrix(m);
  painter.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{30, 10, 10}));
  RecordingGLCalls gl;
  painter.glDraw();
  const std::vector<GLCall> sizes = gl.named("glPointSize");
  ASSERT_EQ(sizes.size(), 2u);
  const float scale = 0.45f * 10;
  EXPECT_FLOAT_EQ(sizes[0].args[0], scale / 2);
  EXPECT_FLOAT_EQ(sizes[1].args[0], scale);
  const std::vector<GLPrimitive> points = gl.primitives();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].vertices[0], (std::array<float, 3>{15, 5, 5}));
  EXPECT_EQ(points[1].vertices[0], (std::array<float, 3>{25, 5, 5}));
}

// One size is sent once: the points come by increasing size, those of one
// size in i, j, k order.
TEST(VoxelMatrixPainter, PointsOfOneSizeShareOneBlockInMatrixOrder) {
  // Cells are 10 on each axis. The two 1-valued voxels come first at size 2.25: (0,1) at (5,15,5),
  // then (1,0) at (15,5,5). The 2-valued voxels (0,0) and (1,1) follow at size 4.5.
  VoxelMatrix<float> m(2, 2, 1);
  m(0, 0, 0) = 2;
  m(0, 1, 0) = 1;
  m(1, 0, 0) = 1;
  m(1, 1, 0) = 2;
  VoxelMatrixPainterGL<float> painter;
  painter.setVoxelMatrix(m);
  painter.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{20, 20, 10}));
  RecordingGLCalls gl;
  painter.glDraw();
  const std::vector<GLCall> sizes = gl.named("glPointSize");
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_FLOAT_EQ(sizes[0].args[0], 0.45f * 10 / 2);
  EXPECT_FLOAT_EQ(sizes[1].args[0], 0.45f * 10);
  const std::vector<GLPrimitive> blocks = gl.primitives();
  ASSERT_EQ(blocks.size(), 2u);
  using Point = std::array<float, 3>;
  EXPECT_EQ(blocks[0].vertices, (std::vector<Point>{{5, 15, 5}, {15, 5, 5}}));
  EXPECT_EQ(blocks[1].vertices, (std::vector<Point>{{5, 5, 5}, {15, 15, 5}}));
}

TEST(VoxelMatrixPainter, DrawsNothingWithoutAPositiveLargestValueOrABox) {
  // A matrix filled with 0, -1 or NaN has no positive largest value, so no call at all is made.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float fill : {0.0f, -1.0f, nan}) {
    VoxelMatrix<float> m(2, 2, 2);
    m.fill(fill);
    VoxelMatrixPainterGL<float> painter;
    painter.setVoxelMatrix(m);
    painter.setBoundingBox(cube(10));
    RecordingGLCalls gl;
    painter.glDraw();
    EXPECT_TRUE(gl.calls.empty()) << fill;
  }
  // A missing box, a missing matrix or an empty matrix each leave the draw without a single call.
  VoxelMatrix<float> m(2, 2, 2);
  m.fill(1.0f);
  VoxelMatrixPainterGL<float> noBox;
  noBox.setVoxelMatrix(m);
  VoxelMatrixPainterGL<float> noMatrix;
  noMatrix.setBoundingBox(cube(10));
  const VoxelMatrix<float> empty;
  VoxelMatrixPainterGL<float> emptyMatrix;
  emptyMatrix.setVoxelMatrix(empty);
  emptyMatrix.setBoundingBox(cube(10));
  RecordingGLCalls gl;
  noBox.glDraw();
  noMatrix.glDraw();
  emptyMatrix.glDraw();
  EXPECT_TRUE(gl.calls.empty());
}

// Cell centres for counts, nodes for values at the grid's nodes, a single
// node at the lower corner.
TEST(VoxelMatrixPainter, PlacesVoxelsAtCellCentresOrAtNodes) {
  // Two cells along x of a 10 cube are 5 wide, so their centres are 2.5 and 7.5 at y = z = 5.
  // Placed at nodes, the two values span the box at x = 0 and 10, and the single node on y and z
  // sits at 0.
  VoxelMatrix<float> m(2, 1, 1);
  m.fill(1.0f);
  VoxelMatrixPainterGL<float> painter;
  painter.setVoxelMatrix(m);
  painter.setBoundingBox(cube(10));
  // The same painter is drawn twice, switching the placement between draws.
  for (const bool nodes : {false, true}) {
    painter.setNodePlacement(nodes);
    RecordingGLCalls gl;
    painter.glDraw();
    const std::vector<GLPrimitive> points = gl.primitives();
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(points[0].vertices.size(), 2u);
    if (nodes) {
      EXPECT_EQ(points[0].vertices[0], (std::array<float, 3>{0, 0, 0}));
      EXPECT_EQ(points[0].vertices[1], (std::array<float, 3>{10, 0, 0}));
    } else {
      EXPECT_EQ(points[0].vertices[0], (std::array<float, 3>{2.5f, 5, 5}));
      EXPECT_EQ(points[0].vertices[1], (std::array<float, 3>{7.5f, 5, 5}));
    }
  }
}
