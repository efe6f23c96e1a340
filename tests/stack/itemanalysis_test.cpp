// Calibrated measures of one item, and the summary of the vertex
// selections on one section.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/usageerror.h"
#include "geometry/curve.h"
#include "stack/modelitemgeometry.h"
#include "stack/stack.h"
#include "stack/stacksliceselectioninfo.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"

namespace {

// A stack whose second section, `slice`, carries the arguments 0.5 and 2.0; the expectations below
// show them scaling x by 0.5 and y by 2.0.
class GeometryTest : public ::testing::Test {
 protected:
  // With spacing 4 the second section lies at z = 4.0, the third coordinate of the centres below.
  GeometryTest() { stack.setDefaultSliceSpacing(4.0f); }
  Stack stack;
  // Appended first so that `slice` is the stack's second section; members are set up in the order
  // they are declared, so this order matters.
  StackSlice& first = appendSlice(stack);
  StackSlice& slice = appendSlice(stack, nullptr, 0.5f, 2.0f);
  Model& contours = appendModel(stack, MPrimitive::Polygon);
  Model& lines = appendModel(stack, MPrimitive::Polyline);
  Model& points = appendModel(stack, MPrimitive::Polypoint);
  const Pixels square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
};

// 10 pixels become 5 in x and 20 in y, so the perimeter is 2 × (5 + 20) = 50, the area 5 × 20 =
// 100 and the centre (2.5, 10, 4).
TEST_F(GeometryTest, CalibratedSquare) {
  ModelItem& item = addItem(contours, slice, square);
  ModelItemGeometry g;
  g.setModelItem(item);
  g.run();
  EXPECT_EQ(g.getNumVertices(), 4);
  EXPECT_DOUBLE_EQ(g.getLength(), 50.0);
  EXPECT_DOUBLE_EQ(g.getArea(), 100.0);
  EXPECT_EQ(g.getIsobarycenter(), (Vector<double>{2.5, 10.0, 4.0}));
  ASSERT_NE(g.getVertices(), nullptr);
  const auto& curve = dynamic_cast<const Curve<double>&>(*g.getVertices());
  EXPECT_TRUE(curve.isClosed());
  // Vertex (10, 10) scaled to (5, 20).
  EXPECT_EQ(curve[2], (Vector<double>{5.0, 20.0}));

  // Reversing the turn makes the signed area negative; run is called again to recompute it.
  item.setClockwise(true);
  g.run();
  EXPECT_DOUBLE_EQ(g.getArea(), -100.0);
}

TEST_F(GeometryTest, LinesAndPoints) {
  ModelItemGeometry g;
  g.setModelItem(addItem(lines, slice, square));
  g.run();
  // An open line skips the closing side: 5 + 20 + 5 = 30, not 50.
  EXPECT_DOUBLE_EQ(g.getLength(), 30.0);
  EXPECT_EQ(g.getArea(), 0.0);
  EXPECT_TRUE(dynamic_cast<const Curve<double>&>(*g.getVertices()).isOpen());

  g.setModelItem(addItem(points, slice, square));
  g.run();
  EXPECT_EQ(g.getLength(), 0.0);
  EXPECT_EQ(g.getArea(), 0.0);
  EXPECT_EQ(g.getNumVertices(), 4);
  // The vertices of a point set are not a Curve, so the pointer cast gives null.
  EXPECT_EQ(dynamic_cast<const Curve<double>*>(g.getVertices()), nullptr);
}

// An item without vertices has no centre: NaN where the centre of gravity
// of no vertex would throw, and no length or area.
TEST_F(GeometryTest, ItemWithoutVertices) {
  ModelItemGeometry g;
  g.setModelItem(addItem(contours, slice, Pixels{}));
  g.run();
  EXPECT_EQ(g.getNumVertices(), 0);
  EXPECT_EQ(g.getLength(), 0.0);
  EXPECT_EQ(g.getArea(), 0.0);
  const Vector<double>& centre = g.getIsobarycenter();
  ASSERT_EQ(centre.getSize(), 3);
  EXPECT_TRUE(std::isnan(centre[0]));
  EXPECT_TRUE(std::isnan(centre[1]));
  // The z coordinate still comes from the section: 4.0.
  EXPECT_EQ(centre[2], 4.0);
}

TEST_F(GeometryTest, ResultsLastUntilAnotherItem) {
  ModelItem& first = addItem(contours, slice, square);
  ModelItemGeometry g;
  EXPECT_EQ(g.getModelItem(), nullptr);
  // Without an item, run throws UsageError instead of computing anything.
  expectError<UsageError>([&] { g.run(); }, "void ModelItemGeometry::run()",
                          "No model item to analyse");
  g.setModelItem(first);
  g.run();
  // Setting the same item again keeps the results of the last run.
  g.setModelItem(first);
  EXPECT_DOUBLE_EQ(g.getArea(), 100.0);
  // A different item clears every result, and the centre falls back to two zeros rather than the
  // three coordinates run produces.
  g.setModelItem(addItem(contours, slice, square));
  EXPECT_EQ(g.getArea(), 0.0);
  EXPECT_EQ(g.getLength(), 0.0);
  EXPECT_EQ(g.getVertices(), nullptr);
  EXPECT_EQ(g.getNumVertices(), 0);
  EXPECT_EQ(g.getIsobarycenter(), (Vector<double>{0.0, 0.0}));
}

class SelectionInfoTest : public GeometryTest {
 protected:
  // Builds a summary over `slice`; setSlice counts the selections at that moment, as the later
  // test of update shows.
  StackSliceSelectionInfo summary() const {
    StackSliceSelectionInfo info;
    info.setSlice(slice);
    return info;
  }
};

TEST_F(SelectionInfoTest, NothingSelected) {
  addItem(contours, slice, square);
  // An item with no vertices, marked selected, still counts as no selection.
  addItem(points, slice, Pixels{}).getSelection().set(true);
  const StackSliceSelectionInfo info = summary();
  EXPECT_TRUE(info.emptySelection());
  EXPECT_FALSE(info.multipleSelection());
  EXPECT_FALSE(info.homogeneousSelection());
  EXPECT_FALSE(info.partialSelection());
  EXPECT_EQ(info.selectionGeometry(), MPrimitive::Unknown);
  // A summary never given a section reports the same as an empty selection.
  const StackSliceSelectionInfo none;
  EXPECT_TRUE(none.emptySelection());
  EXPECT_EQ(none.selectionGeometry(), MPrimitive::Unknown);
}

TEST_F(SelectionInfoTest, SharedAndMixedGeometries) {
  // Two selected contours: more than one item, all of one geometry, each fully selected.
  addItem(contours, slice, square).getSelection().set(true);
  ModelItem& second = addItem(contours, slice, square);
  second.getSelection().set(true);
  StackSliceSelectionInfo info = summary();
  EXPECT_TRUE(info.multipleSelection());
  EXPECT_TRUE(info.homogeneousSelection());
  EXPECT_FALSE(info.partialSelection());
  EXPECT_EQ(info.selectionGeometry(), MPrimitive::Polygon);

  addItem(points, slice, Pixels{{0, 0}}).getSelection().set(true);
  addItem(contours, slice, square).getSelection().set(true);
  // The same section again keeps the old counts until update().
  info.setSlice(slice);
  EXPECT_EQ(info.selectionGeometry(), MPrimitive::Polygon);
  // update recounts: a point set beside contours makes the selection mixed, and mixed geometry
  // reports Unknown.
  info.update();
  EXPECT_FALSE(info.homogeneousSelection());
  EXPECT_EQ(info.selectionGeometry(), MPrimitive::Unknown);
}

TEST_F(SelectionInfoTest, PartlySelectedItem) {
  ModelItem& item = addItem(lines, slice, Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  // Two of five vertices selected make this one item partly selected.
  item.getSelection().set(true, 1, false);
  item.getSelection().set(true, 3, false);
  const StackSliceSelectionInfo info = summary();
  EXPECT_TRUE(info.partialSelection());
  EXPECT_FALSE(info.multipleSelection());
  EXPECT_EQ(info.selectionGeometry(), MPrimitive::Polyline);
}

}  // namespace
