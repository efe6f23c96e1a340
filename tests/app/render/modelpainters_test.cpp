// The painters of a stack's models: how each model becomes a surface, a
// stack of contours or one painter per item, and how they follow changes.
#include <gtest/gtest.h>

#include "app/render/convertproperties.h"
#include "app/render/curvepaintergl.h"
#include "app/render/curvestackpaintergl.h"
#include "app/render/quadmeshpaintergl.h"
#include "app/render/vdxmodelitempaintergl.h"
#include "app/render/vdxmodelpaintergl.h"
#include "app/render/vdxrenderingpaintergl.h"
#include "foundation/valueerror.h"
#include "support/expecterror.h"
#include "support/recordingglcalls.h"
#include "support/renderstacks.h"

namespace {

// Returns the shape painter inside the rendering painter's model painter, cast to Kind. It gives
// null both when there is no model painter and when the painter is of another kind, so a test can
// ask which kind is drawing without a null check first.
template <class Kind>
const Kind* drawnBy(const VDXRenderingPainterGL& painter) {
  return painter.getModelPainter() == nullptr
             ? nullptr
             : dynamic_cast<const Kind*>(painter.getModelPainter()->getPainter());
}

// Counts the recorded primitives that used one GL mode, for example the triangle strips of a mesh
// or the line loops of contours.
int countPrimitives(const RecordingGLCalls& gl, GLenum mode) {
  int n = 0;
  for (const GLPrimitive& p : gl.primitives())
    if (p.mode == mode) ++n;
  return n;
}

TEST(ModelPainters, ASurfaceModelBecomesAMeshWithCapsOfItsSizes) {
  const auto stack = makeRenderStack("s", 3);
  Model& model = appendCircleModel(*stack, "cells", 3);
  // The mesh's size comes from the model's properties and not from the contours: the shape below
  // has 12 rows of 30 points.
  model.getProperties().setQuadMeshWidth(30);
  model.getProperties().setQuadMeshHeight(12);
  VDXRenderingPainterGL painter;
  painter.setModel(model);
  EXPECT_TRUE(painter.modelMode());
  EXPECT_FALSE(painter.itemMode());
  const auto* mesh = drawnBy<QuadMeshPainterGL<float>>(painter);
  ASSERT_NE(mesh, nullptr);
  const auto& shape = dynamic_cast<const QuadMesh<float>&>(mesh->getShape());
  EXPECT_EQ(shape.getHeight(), 12);
  EXPECT_EQ(shape.getWidth(), 30);
  // The mesh carries a begin cap even though no cap flag is set, so building a cap and drawing it
  // are separate things.
  EXPECT_TRUE(shape.hasBeginCap());
  EXPECT_EQ(mesh->getAttributes().getDisplayMode(), DisplayModeGL::Surface);
  // The sections are 10 apart: the box spans the three depths.
  const BoundingBox<float> box = painter.boundingBox();
  // Three sections 10 apart span two gaps along the depth axis, so the box is 2 × 10 = 20 deep.
  EXPECT_NEAR(box.width(2), 20.0f, 1e-4);
  EXPECT_NEAR(box.width(0), 80.0f, 1.0f);
  RecordingGLCalls gl;
  painter.glDraw();
  // A mesh of 12 rows has 11 strips, one between each pair of neighbouring rows, and no cap strips
  // because neither cap flag was set.
  EXPECT_EQ(countPrimitives(gl, GL_TRIANGLE_STRIP), 11);  // no caps asked

  // Wireframe: the same mesh, drawn as lines.
  model.getProperties().setRenderingMode(RenderingMode::Wireframe);
  // Changing the properties alone does nothing; the painter rebuilds only when told. It keeps the
  // quad mesh and switches its display mode from Surface to Mesh.
  painter.processModelAttributeChange();
  ASSERT_NE(drawnBy<QuadMeshPainterGL<float>>(painter), nullptr);
  EXPECT_EQ(drawnBy<QuadMeshPainterGL<float>>(painter)->getAttributes().getDisplayMode(),
            DisplayModeGL::Mesh);
}

TEST(ModelPainters, OneContourGivesAOneLevelMeshWhoseCapsAreAllThatShows) {
  const auto stack = makeRenderStack("s", 2);
  Model& model = appendCircleModel(*stack, "single", 1);
  model.getProperties().setBeginCapFlag(true);
  model.getProperties().setEndCapFlag(true);
  VDXRenderingPainterGL painter;
  painter.setModel(model);
  const auto* mesh = drawnBy<QuadMeshPainterGL<float>>(painter);
  ASSERT_NE(mesh, nullptr);
  // A single contour gives a mesh of height 1, which has no strips between rows.
  EXPECT_EQ(dynamic_cast<const QuadMesh<float>&>(mesh->getShape()).getHeight(), 1);
  RecordingGLCalls gl;
  painter.glDraw();
  // The strips come from the caps only: ten rings give nine strips between neighbours, and there
  // are two caps.
  EXPECT_EQ(countPrimitives(gl, GL_TRIANGLE_STRIP), 2 * 9);  // two caps of ten rings
}

TEST(ModelPainters, TwoContoursOnOneSectionAreDrawnAsCurves) {
  const auto stack = makeRenderStack("s", 2);
  Model& model = appendCircleModel(*stack, "branching", 2);
  // A second contour on section 1 means the contours no longer form one level per section, so the
  // model cannot become a mesh.
  addItem(model, *stack->getSlice(1), circlePixels(12, 10, 30, 30));
  for (const RenderingMode mode : {RenderingMode::Surface, RenderingMode::Wireframe}) {
    model.getProperties().setRenderingMode(mode);
    VDXRenderingPainterGL painter;
    painter.setModel(model);
    const auto* curves = drawnBy<CurveStackPainterGL<float>>(painter);
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(drawnBy<QuadMeshPainterGL<float>>(painter), nullptr);
    RecordingGLCalls gl;
    painter.glDraw();
    // There is one line loop per contour: two from the helper plus the one added above. Surface
    // and Wireframe draw them the same way.
    EXPECT_EQ(countPrimitives(gl, GL_LINE_LOOP), 3);
  }
}

// An empty contour between two others is left out; the surface goes
// through the others.
TEST(ModelPainters, EmptyContoursAreLeftOutOfTheSurface) {
  const auto stack = makeRenderStack("s", 3);
  Model& model = appendModel(*stack, MPrimitive::Polygon, "holed");
  addItem(model, *stack->getSlice(0), circlePixels(16, 30, 100, 100));
  // This item has no pixels, so it adds no contour to the surface.
  addItem(model, *stack->getSlice(1), Pixels{});
  addItem(model, *stack->getSlice(2), circlePixels(16, 30, 100, 100));
  VDXRenderingPainterGL painter;
  painter.setModel(model);
  const auto* mesh = drawnBy<QuadMeshPainterGL<float>>(painter);
  ASSERT_NE(mesh, nullptr);
  // The depth is still 20 because the surface reaches from section 0 to section 2 and skips the
  // empty one.
  EXPECT_NEAR(painter.boundingBox().width(2), 20.0f, 1e-4);

  Model& empty = appendModel(*stack, MPrimitive::Polygon, "empty");
  addItem(empty, *stack->getSlice(0), Pixels{});
  VDXRenderingPainterGL nothing;
  nothing.setModel(empty);
  // When the only contour is empty, no model painter is made at all. The box, the opacity and the
  // drawing below then take their defaults for an empty painter.
  EXPECT_EQ(nothing.getModelPainter(), nullptr);
  EXPECT_FALSE(nothing.boundingBox().isValid());
  EXPECT_TRUE(nothing.isOpaque());
  RecordingGLCalls gl;
  nothing.glDraw();
  // With no model painter, drawing makes no GL call at all.
  EXPECT_TRUE(gl.calls.empty());
}

TEST(ModelPainters, PointModelsAreDrawnItemByItemWithSymbolsInCalibratedUnits) {
  const auto stack = makeRenderStack("s", 2);
  PixelCalibration calibration = stack->getDefaultPixelCalibration();
  // A pixel width of 0.5 scales every size given in pixels into calibrated units.
  calibration.setPixelWidth(0.5f);
  stack->setDefaultPixelCalibration(calibration);
  Model& spots = appendModel(*stack, MPrimitive::Polypoint, "spots");
  spots.getItemProperties().setPointSize(6);
  addItem(spots, *stack->getSlice(0), Pixels{{10, 10}, {20, 20}});
  addItem(spots, *stack->getSlice(1), Pixels{{30, 30}});
  // A point model is drawn item by item in both the Surface and the Dot rendering modes.
  for (const RenderingMode mode : {RenderingMode::Surface, RenderingMode::Dot}) {
    spots.getProperties().setRenderingMode(mode);
    VDXRenderingPainterGL painter;
    painter.setModel(spots);
    EXPECT_TRUE(painter.itemMode());
    // There is one item painter per item, not one per point.
    ASSERT_EQ(painter.getItemPainters().size(), 2u);
    const ShapePainterGL<float>* first = painter.getItemPainters()[0]->getPainter();
    EXPECT_NE(dynamic_cast<const VerticesPainterGL<float>*>(first), nullptr);
    EXPECT_EQ(dynamic_cast<const CurvePainterGL<float>*>(first), nullptr);
    // The point size of 6 pixels at 0.5 units per pixel gives a symbol size of 3.
    EXPECT_EQ(first->getAttributes().getSymbolSize(), 3.0f);
    EXPECT_EQ(first->getAttributes().getVertexSymbol(), VertexSymbolGL::Sphere);
    RecordingGLCalls gl;
    painter.glDraw();
    // Each point is drawn as one sphere: two on section 0 and one on section 1.
    EXPECT_EQ(gl.count("gluSphere"), 3);
    // The sphere's radius is the calibrated symbol size.
    EXPECT_EQ(gl.named("gluSphere")[0].args[0], 3.0);
  }
}

TEST(ModelPainters, DotAndCurveModelsDrawEachContour) {
  const auto stack = makeRenderStack("s", 2);
  Model& model = appendCircleModel(*stack, "outlines", 2, 40, 10);
  const struct {
    RenderingMode mode;
    GLenum primitive;
    int count;
  } cases[] = {{RenderingMode::Curve, GL_LINE_LOOP, 2}, {RenderingMode::Dot, GL_LINE_LOOP, 0}};
  for (const auto& c : cases) {
    model.getProperties().setRenderingMode(c.mode);
    VDXRenderingPainterGL painter;
    painter.setModel(model);
    ASSERT_EQ(painter.getItemPainters().size(), 2u);
    RecordingGLCalls gl;
    painter.glDraw();
    EXPECT_EQ(countPrimitives(gl, c.primitive), c.count);
    if (c.mode == RenderingMode::Dot) {
      EXPECT_EQ(gl.count("gluSphere"), 20);
    }
  }
}

TEST(ModelPainters, ItemChangesRebuildWhatTheyTouch) {
  const auto stack = makeRenderStack("s", 3);
  Model& model = appendCircleModel(*stack, "m", 3);
  model.getProperties().setRenderingMode(RenderingMode::Curve);
  VDXRenderingPainterGL painter;
  painter.setModel(model);
  const ModelItem& first = *model.getItem(0);
  // A vertex change moves the item's painter to the end.
  painter.processItemVertexChange(first);
  ASSERT_EQ(painter.getItemPainters().size(), 3u);
  // The item's painter is rebuilt and appended, so it now comes after the painters of the other
  // two items.
  EXPECT_EQ(painter.getItemPainters().back()->getItem(), &first);
  // A colour of the item's own shows in item mode only.
  Vector<int> blue{0, 0, 255};
  model.getItem(1)->getProperties().setColor(blue);
  painter.processItemAttributeChange(*model.getItem(1));
  // An attribute change also moves that item's painter to the end. So the last painter is now item
  // 1's, and it shows the item's own blue.
  EXPECT_EQ(painter.getItemPainters().back()->getPainter()->getAttributes().getColor(), blue);

  model.getProperties().setRenderingMode(RenderingMode::Surface);
  painter.processModelAttributeChange();
  const ShapePainterGL<float>* surface = painter.getModelPainter()->getPainter();
  painter.processItemAttributeChange(*model.getItem(1));
  // In Surface mode an item's attribute change does not rebuild the model painter. The pointer
  // stays the same.
  EXPECT_EQ(painter.getModelPainter()->getPainter(), surface);
  // The surface keeps the colour it already had (255, 0, 0) and ignores the item's blue.
  EXPECT_EQ(surface->getAttributes().getColor(), (Vector<int>{255, 0, 0}));

  // The last item gone, a surface draws nothing.
  for (int i = model.getNumItems() - 1; i >= 0; --i) {
    ModelItem* const item = model.getItem(i);
    item->detach();
    // The painter drops the item before it is deleted, so it never holds a freed item.
    painter.removeItem(*item);
    delete item;
  }
  // Once the last item is gone, the model painter is gone as well.
  EXPECT_EQ(painter.getModelPainter(), nullptr);
  RecordingGLCalls gl;
  painter.glDraw();
  EXPECT_TRUE(gl.calls.empty());
}

TEST(ModelPainters, AnUnknownRenderingModeIsRefused) {
  const auto stack = makeRenderStack("s", 1);
  Model& model = appendCircleModel(*stack, "m", 1);
  model.getProperties().setRenderingMode(RenderingMode::Unknown);
  VDXRenderingPainterGL painter;
  // The refusal comes from inside setModel, while the display mode is being chosen, and the error
  // names that function.
  expectError<ValueError>([&] { painter.setModel(model); },
                          "DisplayModeGL VDXRenderingPainterGL::displayMode() const",
                          "Unexpected model rendering mode");
}

TEST(ConvertProperties, ItemValuesWinOverTheDefaultsAndSymbolsMap) {
  ModelItemProperties defaults;
  defaults.setDefaults();
  ModelItemProperties item;
  // The item sets only colour and line width. Every other value must come from the defaults.
  item.setColor(Vector<int>{1, 2, 3});
  item.setLineWidth(2.5f);
  const struct {
    VertexSymbol symbol;
    VertexSymbolGL gl;
  } symbols[] = {{VertexSymbol::Cube, VertexSymbolGL::Cube},
                 {VertexSymbol::Dot, VertexSymbolGL::Dot},
                 {VertexSymbol::Diamond, VertexSymbolGL::Diamond},
                 {VertexSymbol::Sphere, VertexSymbolGL::Sphere},
                 {VertexSymbol::Tetrahedron, VertexSymbolGL::Tetrahedron},
                 {VertexSymbol::Unknown, VertexSymbolGL::None}};
  for (const auto& s : symbols) {
    item.setVertexSymbol(s.symbol);
    // The two-argument form merges the item over the defaults. An Unknown symbol maps to None
    // rather than failing.
    const ShapePainterAttributesGL a = convertProperties(item, defaults);
    EXPECT_EQ(a.getVertexSymbol(), s.gl);
    EXPECT_EQ(a.getColor(), (Vector<int>{1, 2, 3}));
    EXPECT_EQ(a.getLineWidth(), 2.5f);
    EXPECT_EQ(a.getSymbolSize(), 1.0f);  // the defaults' point size
    EXPECT_TRUE(a.getVisibility());
    // Transparency is either unused or left fully opaque at 255.
    EXPECT_FALSE(a.useTransparency() && a.getTransparency() != 255.0f);
  }
  ModelProperties model;
  model.setDefaults();
  model.setSurfaceOpacity(100);
  model.setSurfaceShininess(7);
  model.setBeginCapFlag(true);
  // The three-argument form adds the model's surface values (opacity as transparency, shininess
  // and caps) on top of the item and the defaults.
  const ShapePainterAttributesGL a = convertProperties(model, item, defaults);
  EXPECT_EQ(a.getTransparency(), 100.0f);
  EXPECT_EQ(a.getShininess(), 7.0f);
  EXPECT_TRUE(a.getBeginCapFlag());
  // Only the begin flag was set true on the model, so the end cap stays off.
  EXPECT_FALSE(a.getEndCapFlag());
}

}  // namespace
