// The 3-D measures of models: hand-computed stacks of squares, the cases
// without a single surface, and a cylinder of circles against its analytic
// measures.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/programerror.h"
#include "foundation/usageerror.h"
#include "stack/modelitemgeometry.h"
#include "stack/modelmorphometry.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"

namespace {

constexpr double kPi = 3.141592653589793;

class MorphometryTest : public ::testing::Test {
 protected:
  MorphometryTest() {
    stack.setDefaultSliceSpacing(2.0f);
    for (int i = 0; i < 3; ++i) appendSlice(stack, &source);
  }
  StackSlice& section(int i) { return *stack.getSlice(i); }
  ModelMorphometry measured(const Model& m) {
    ModelMorphometry morphometry;
    morphometry.setModel(m);
    morphometry.run();
    return morphometry;
  }

  const SizedImageSource source{100, 100};
  Stack stack;
  const Pixels square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
};

TEST_F(MorphometryTest, ModelWithoutItems) {
  const ModelMorphometry m = measured(appendModel(stack, MPrimitive::Polygon));
  EXPECT_EQ(m.getNumVertices(), 0);
  EXPECT_EQ(m.getNumContours(), 0);
  EXPECT_EQ(m.getIsobarycenter(), (Vector<double>{0, 0, 0}));
  EXPECT_EQ(m.getArea(), 0.0);
  EXPECT_EQ(m.getVolume(), 0.0);
}

TEST_F(MorphometryTest, Points) {
  Model& points = appendModel(stack, MPrimitive::Polypoint);
  addItem(points, section(0), Pixels{{50, 50}, {60, 50}});
  addItem(points, section(2), Pixels{{50, 40}, {40, 50}});
  const ModelMorphometry m = measured(points);
  EXPECT_EQ(m.getNumVertices(), 4);
  EXPECT_EQ(m.getNumContours(), 2);
  EXPECT_EQ(m.getArea(), 0.0);
  EXPECT_EQ(m.getVolume(), 0.0);
  // World (x, -y, z) about the image centre: (0, 0, 0), (10, 0, 0),
  // (0, 10, 4), (-10, 0, 4).
  EXPECT_EQ(m.getIsobarycenter(), (Vector<double>{0, 2.5, 2}));
}

TEST_F(MorphometryTest, StackOfSquares) {
  Model& cells = appendModel(stack, MPrimitive::Polygon);
  for (int i = 0; i < 3; ++i) addItem(cells, section(i), square);
  ModelMorphometry m = measured(cells);
  EXPECT_EQ(m.getNumVertices(), 12);
  EXPECT_EQ(m.getNumContours(), 3);
  // Three slabs of 100 x 2; the side of a 10 x 10 prism 4 high.
  EXPECT_DOUBLE_EQ(m.getVolume(), 600.0);
  EXPECT_NEAR(m.getArea(), 160.0, 1e-9);
  EXPECT_EQ(m.getIsobarycenter(), (Vector<double>{-45, 45, 2}));

  // The same model again keeps the results; another clears them.
  Model& other = appendModel(stack, MPrimitive::Polygon);
  m.setModel(cells);
  EXPECT_DOUBLE_EQ(m.getVolume(), 600.0);
  m.setModel(other);
  EXPECT_EQ(m.getVolume(), 0.0);
  EXPECT_EQ(m.getNumVertices(), 0);
}

TEST_F(MorphometryTest, OneContouredSection) {
  Model& cells = appendModel(stack, MPrimitive::Polygon);
  addItem(cells, section(1), square);
  const ModelMorphometry m = measured(cells);
  EXPECT_EQ(m.getArea(), 0.0);
  EXPECT_DOUBLE_EQ(m.getVolume(), 200.0);
}

TEST_F(MorphometryTest, TwoContoursOnOneSectionHaveNoSurface) {
  Model& cells = appendModel(stack, MPrimitive::Polygon);
  addItem(cells, section(0), square);
  addItem(cells, section(1), square);
  addItem(cells, section(1), Pixels{{20, 20}, {30, 20}, {30, 30}});
  const ModelMorphometry m = measured(cells);
  EXPECT_EQ(m.getArea(), -1.0);
  EXPECT_EQ(m.getVolume(), -1.0);
  EXPECT_EQ(m.getNumContours(), 3);
}

TEST_F(MorphometryTest, LinesHaveAreaButNoVolume) {
  Model& lines = appendModel(stack, MPrimitive::Polyline);
  for (int i = 0; i < 3; ++i) addItem(lines, section(i), Pixels{{0, 0}, {10, 0}, {10, 10}});
  const ModelMorphometry m = measured(lines);
  // Two faces of 10 by 4.
  EXPECT_NEAR(m.getArea(), 80.0, 1e-9);
  EXPECT_EQ(m.getVolume(), 0.0);
}

// An item left without vertices (all of them deleted in the editor) is no
// contour: it neither splits the surface nor ends the measures.
TEST_F(MorphometryTest, EmptyItemsAreLeftOut) {
  Model& cells = appendModel(stack, MPrimitive::Polygon);
  for (int i = 0; i < 3; ++i) addItem(cells, section(i), square);
  addItem(cells, section(1), Pixels{});
  const ModelMorphometry m = measured(cells);
  EXPECT_EQ(m.getNumContours(), 4);
  EXPECT_DOUBLE_EQ(m.getVolume(), 600.0);
  EXPECT_NEAR(m.getArea(), 160.0, 1e-9);

  Model& hollow = appendModel(stack, MPrimitive::Polygon);
  addItem(hollow, section(0), Pixels{});
  const ModelMorphometry none = measured(hollow);
  EXPECT_EQ(none.getNumContours(), 1);
  EXPECT_EQ(none.getArea(), 0.0);
  EXPECT_EQ(none.getVolume(), 0.0);
}

TEST_F(MorphometryTest, SectionWithoutImageSource) {
  Model& cells = appendModel(stack, MPrimitive::Polygon);
  addItem(cells, section(0), square);
  appendSlice(stack);
  ModelMorphometry m;
  m.setModel(cells);
  expectErrorWhat<ProgramError>([&] { m.run(); }, "This slice has no image source");
  EXPECT_EQ(m.getNumVertices(), 4);
  EXPECT_EQ(m.getVolume(), 0.0);
}

TEST_F(MorphometryTest, NothingToMeasureIn) {
  ModelMorphometry m;
  const std::string where = "void ModelMorphometry::run()";
  expectError<UsageError>([&] { m.run(); }, where, "No model to measure");
  Model loose;
  StackSlice outside;
  addItem(loose, outside, square);
  m.setModel(loose);
  expectError<UsageError>([&] { m.run(); }, where,
                          "The model's first item lies on no section of a stack");
  EXPECT_EQ(m.getNumContours(), 1);
}

// Circles of radius 10 (2,000 pixels of 0.005) on 20 sections 0.5 apart
// make a cylinder: the side is 2 pi r times the 9.5 between the first and
// the last contour, the slabs hold pi r^2 times 20 spacings, each contour
// is 2 pi r long and pi r^2 large. The 1,000-vertex polygons on whole
// pixels stay within 1e-3 of these values (the inscribed polygon alone is
// 7e-6 short).
TEST(MorphometryOracle, Cylinder) {
  const int sections = 20;
  const double spacing = 0.5;
  const double radius = 10.0;
  const float pixel = 0.005f;
  Stack stack;
  stack.setDefaultSliceSpacing(static_cast<float>(spacing));
  const SizedImageSource source(4400, 4400);
  Model& tube = appendModel(stack, MPrimitive::Polygon);
  const Vertices<int> circle = circlePixels(1000, radius / pixel, 2200, 2200);
  for (int i = 0; i < sections; ++i)
    addItem(tube, appendSlice(stack, &source, pixel, pixel), circle);

  ModelMorphometry m;
  m.setModel(tube);
  m.run();
  const double side = 2 * kPi * radius * (sections - 1) * spacing;
  const double volume = kPi * radius * radius * sections * spacing;
  EXPECT_NEAR(m.getArea() / side, 1.0, 1e-3);
  EXPECT_NEAR(m.getVolume() / volume, 1.0, 1e-3);
  EXPECT_EQ(m.getNumVertices(), 1000 * sections);
  const Vector<double>& centre = m.getIsobarycenter();
  EXPECT_NEAR(centre[0], 0.0, 1e-3);
  EXPECT_NEAR(centre[1], 0.0, 1e-3);
  EXPECT_NEAR(centre[2], (sections - 1) * spacing / 2, 1e-9);

  ModelItemGeometry contour;
  contour.setModelItem(*tube.getItem(7));
  contour.run();
  EXPECT_NEAR(contour.getLength() / (2 * kPi * radius), 1.0, 1e-3);
  EXPECT_NEAR(contour.getArea() / (kPi * radius * radius), 1.0, 1e-3);
  EXPECT_DOUBLE_EQ(contour.getIsobarycenter()[2], 7 * spacing);
}

}  // namespace
