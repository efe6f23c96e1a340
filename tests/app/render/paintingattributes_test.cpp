// The drawing attributes of shape painters: defaults, merge, copy,
// intersection, the refusal of unset flags, and the state the drawing frame
// sets from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/render/curvepaintergl.h"
#include "app/render/shapepainterattributesgl.h"
#include "foundation/programerror.h"
#include "support/expecterror.h"
#include "support/recordingglcalls.h"

namespace {

// A closed curve of three vertices on its own store.
Curve<float> attributeTriangle() {
  Curve<float> curve(3, 3, 0, 0, false);
  // These vertices give a bounding box from (0, 0, 0) to (1, 1, 0), which the last test checks.
  curve[0] = Vector<float>{0, 0, 0};
  curve[1] = Vector<float>{1, 0, 0};
  curve[2] = Vector<float>{0, 1, 0};
  return curve;
}

TEST(ShapePainterAttributes, NewSetHoldsTheDefaultsAndLeavesColourSmoothingAndCapsUnset) {
  const ShapePainterAttributesGL a;
  EXPECT_EQ(a.getDisplayMode(), DisplayModeGL::None);
  EXPECT_EQ(a.getTransparency(), 255.0f);
  EXPECT_EQ(a.getLineWidth(), 1.0f);
  EXPECT_EQ(a.getVertexSymbol(), VertexSymbolGL::Dot);
  EXPECT_EQ(a.getSymbolSize(), 10.0f);
  EXPECT_EQ(a.getShininess(), 32.0f);
  EXPECT_TRUE(a.getVisibility());
  // Colour, smoothing and both cap flags have no value until they are set, unlike the attributes
  // above.
  EXPECT_FALSE(a.useColor());
  EXPECT_FALSE(a.useSmoothing());
  EXPECT_FALSE(a.hasBeginCapFlag());
  EXPECT_FALSE(a.hasEndCapFlag());
}

TEST(ShapePainterAttributes, UpdateMergesOnlyTheSetAttributesAndAssignmentCopiesExactly) {
  ShapePainterAttributesGL edit;
  // clear unsets every attribute, so the edit holds only its colour and begin cap.
  edit.clear();
  edit.setColor(Vector<int>{1, 2, 3});
  edit.setBeginCapFlag(true);

  ShapePainterAttributesGL target;
  target.setLineWidth(4.0f);
  // update copies only the attributes that are set in the edit. The target's own line width and
  // display mode survive.
  target.update(edit);
  EXPECT_EQ(target.getColor(), (Vector<int>{1, 2, 3}));
  EXPECT_TRUE(target.getBeginCapFlag());
  EXPECT_EQ(target.getLineWidth(), 4.0f);  // unset in the edit: kept
  EXPECT_EQ(target.getDisplayMode(), DisplayModeGL::None);

  ShapePainterAttributesGL empty;
  empty.clear();
  ShapePainterAttributesGL unchanged = target;
  // Merging a cleared set changes nothing.
  unchanged.update(empty);
  EXPECT_EQ(unchanged.getLineWidth(), 4.0f);
  EXPECT_TRUE(unchanged.useColor());

  ShapePainterAttributesGL assigned;
  // Unlike update, assignment copies which attributes are set as well. Display mode and
  // visibility, unset in the edit, become unset here.
  assigned = edit;
  EXPECT_TRUE(assigned.useColor());
  EXPECT_FALSE(assigned.useDisplayMode());
  EXPECT_FALSE(assigned.useVisibility());

  const ShapePainterAttributesGL copy(edit);
  EXPECT_TRUE(copy.useColor());
  EXPECT_TRUE(copy.hasBeginCapFlag());
  EXPECT_FALSE(copy.useLineWidth());
}

TEST(ShapePainterAttributes, IntersectionKeepsOnlyEqualSetValues) {
  ShapePainterAttributesGL a;
  a.setColor(Vector<int>{10, 20, 30});
  ShapePainterAttributesGL b = a;
  // Intersecting equal sets keeps every value, including defaults such as the symbol size of 10.
  const ShapePainterAttributesGL same = a.intersection(b);
  EXPECT_EQ(same.getColor(), (Vector<int>{10, 20, 30}));
  EXPECT_EQ(same.getSymbolSize(), 10.0f);

  // A four-component colour is not equal to the three-component one, so colour drops out. Line
  // width and smoothing differ as well, since a has no smoothing set.
  b.setColor(Vector<int>{10, 20, 30, 40});
  b.setLineWidth(1.5f);
  b.setSmoothing(2);
  const ShapePainterAttributesGL differing = a.intersection(b);
  EXPECT_FALSE(differing.useColor());
  EXPECT_FALSE(differing.useLineWidth());
  EXPECT_FALSE(differing.useSmoothing());
  // Shininess is the same default in both sets, so it stays set.
  EXPECT_TRUE(differing.useShininess());
}

// Reading an unset flag throws a ProgramError naming the getter and the attribute. Asking whether
// it is used does not throw.
TEST(ShapePainterAttributes, UnsetFlagsAreRefusedWithTheirNames) {
  ShapePainterAttributesGL a;
  a.clear();
  expectError<ProgramError>([&] { a.getVisibility(); },
                            "bool ShapePainterAttributesGL::getVisibility() const",
                            "Visibility: undefined attribute");
  expectError<ProgramError>([&] { a.getBeginCapFlag(); },
                            "bool ShapePainterAttributesGL::getBeginCapFlag() const",
                            "Begin cap flag: undefined attribute");
  expectError<ProgramError>([&] { a.getEndCapFlag(); },
                            "bool ShapePainterAttributesGL::getEndCapFlag() const",
                            "End cap flag: undefined attribute");
  EXPECT_FALSE(a.useVisibility());
}

// Opacity becomes alpha clamped to 0 .. 255 and truncated; NaN is opaque.
TEST(ShapePainterFrame, TransparencyGivesTheClampedTruncatedAlpha) {
  // Transparency 127.9 becomes alpha 127, because it is truncated, not rounded. Values past either
  // end clamp to 0 or 255, and NaN gives 255.
  const struct {
    float transparency;
    double alpha;
  } cases[] = {{127.9f, 127},
               {300.0f, 255},
               {-5.0f, 0},
               {std::numeric_limits<float>::quiet_NaN(), 255},
               {1e10f, 255},
               {255.0f, 255},
               {0.0f, 0}};
  const Curve<float> curve = attributeTriangle();
  for (const auto& c : cases) {
    CurvePainterGL<float> painter;
    painter.setShape(curve);
    ShapePainterAttributesGL a = painter.getAttributes();
    // The red of 300 reaches glColor4ub as its low byte, 300 − 256 = 44. The alpha, by contrast,
    // is clamped.
    a.setColor(Vector<int>{300, 2, 3});
    a.setTransparency(c.transparency);
    painter.setAttributes(a);
    RecordingGLCalls gl;
    painter.glDraw();
    const std::vector<GLCall> colours = gl.named("glColor4ub");
    ASSERT_EQ(colours.size(), 1u) << c.transparency;
    // The recorded arguments are red, green, blue and alpha, in that order.
    EXPECT_EQ(colours[0].args, (std::vector<double>{44, 2, 3, c.alpha})) << c.transparency;
  }
}

TEST(ShapePainterFrame, StateFollowsTheSetAttributesInOrderAndOnlyThem) {
  const Curve<float> curve = attributeTriangle();
  CurvePainterGL<float> painter;
  painter.setShape(curve);
  ShapePainterAttributesGL a = painter.getAttributes();
  a.setColor(Vector<int>{1, 2, 3});
  painter.setAttributes(a);
  {
    RecordingGLCalls gl;
    painter.glDraw();
    // The order is: colour material is enabled, then the colour, the materials, the point size and
    // the line width are set, the triangle's three vertices are sent, and colour material is
    // disabled last.
    EXPECT_EQ(gl.names(),
              (std::vector<std::string>{"glEnable", "glColor4ub", "glMaterialfv", "glMaterialf",
                                        "glPointSize", "glLineWidth", "glBegin", "glVertex3f",
                                        "glVertex3f", "glVertex3f", "glEnd", "glDisable"}));
    EXPECT_EQ(gl.named("glEnable")[0].args[0], GL_COLOR_MATERIAL);
    EXPECT_EQ(gl.named("glDisable")[0].args[0], GL_COLOR_MATERIAL);
    // The default shininess of 32 is applied to both faces.
    EXPECT_EQ(gl.named("glMaterialf")[0].args,
              (std::vector<double>{GL_FRONT_AND_BACK, GL_SHININESS, 32}));
  }
  // A transparency without a colour sets no colour at all.
  a.clear();
  // After clear, only display mode and transparency are set. With no colour there is no glColor4ub
  // and no colour-material enable, and the unset sizes and materials send nothing.
  a.setDisplayMode(DisplayModeGL::Curve);
  a.setTransparency(100.0f);
  painter.setAttributes(a);
  RecordingGLCalls gl;
  painter.glDraw();
  EXPECT_EQ(gl.names(), (std::vector<std::string>{"glBegin", "glVertex3f", "glVertex3f",
                                                  "glVertex3f", "glEnd"}));
}

// A painter with no shape makes no GL call at all.
TEST(ShapePainterFrame, InvisibleOrShapelessPaintersMakeNoCallButKeepTheirBox) {
  CurvePainterGL<float> shapeless;
  {
    RecordingGLCalls gl;
    shapeless.glDraw();
    EXPECT_TRUE(gl.calls.empty());
  }
  const Curve<float> curve = attributeTriangle();
  CurvePainterGL<float> hidden;
  hidden.setShape(curve);
  ShapePainterAttributesGL a = hidden.getAttributes();
  // An invisible painter draws nothing, yet its bounding box still comes from the shape: its upper
  // corner is (1, 1, 0).
  a.setVisibility(false);
  hidden.setAttributes(a);
  RecordingGLCalls gl;
  hidden.glDraw();
  EXPECT_TRUE(gl.calls.empty());
  EXPECT_EQ(hidden.boundingBox().getVertex2(), (Vector<float>{1, 1, 0}));
}

}  // namespace
