// Model items: vertex editing and its selection flags, the hit tests,
// orientation, containment and the drawing box.
#include "stack/modelitem.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/curve.h"
#include "stack/model.h"
#include "stack/stack.h"
#include "support/stackfixtures.h"

namespace {

// A stack with one section and one model of each geometry.
class ItemTest : public ::testing::Test {
 protected:
  Stack stack;
  StackSlice& slice = appendSlice(stack);
  Model& polygons = appendModel(stack, MPrimitive::Polygon);
  Model& lines = appendModel(stack, MPrimitive::Polyline);
  Model& points = appendModel(stack, MPrimitive::Polypoint);
};

// Turns a vertex list into (x, y) pairs so that whole lists can be compared with Pixels literals.
Pixels pixelsOf(const Vertices<int>& v) {
  Pixels result;
  for (int k = 0; k < v.getNumVertices(); ++k) result.emplace_back(v[k][0], v[k][1]);
  return result;
}

// Reads the selection one flag per index up to the selection's own length, which the tests compare
// with the vertex count.
std::vector<bool> flagsOf(const ModelItem& item) {
  std::vector<bool> flags;
  for (int i = 0; i < item.getSelection().getLength(); ++i)
    flags.push_back(item.getSelection().isSelected(i));
  return flags;
}

Vector<int> p(int x, int y) { return Vector<int>{x, y}; }

// A bare item has no model or section and no vertices; its list is 2-D, on a store with a capacity
// and growth of 20.
TEST_F(ItemTest, NewItem) {
  const ModelItem item;
  EXPECT_EQ(item.getModel(), nullptr);
  EXPECT_EQ(item.getSlice(), nullptr);
  EXPECT_EQ(item.getSize(), 0);
  EXPECT_EQ(item.getVertices().getSpace(), 2);
  EXPECT_EQ(item.getVertices().getServer()->getCapacity(), 20);
  EXPECT_EQ(item.getVertices().getServer()->getGrowth(), 20);
  EXPECT_EQ(item.getSelection().getLength(), 0);
}

TEST_F(ItemTest, VertexEditingKeepsOneFlagPerVertex) {
  ModelItem& item = addItem(polygons, slice, Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  // Selecting vertices 1 and 3 alone gives the flags false, true, false, true, false.
  item.getSelection().set(true, 1, false);
  item.getSelection().set(true, 3, false);

  // Inserting at 2 adds an unselected flag at 2 and shifts the later flags, so the true flags move
  // to 1 and 4.
  item.insertVertex(2, p(9, 9));
  EXPECT_EQ(flagsOf(item), (std::vector<bool>{false, true, false, false, true, false}));
  // Inserting at index getSize appends.
  item.insertVertex(item.getSize(), p(8, 8));
  EXPECT_EQ(pixelsOf(item.getVertices()).back(), (std::pair<int, int>{8, 8}));

  // Drops indices 1 to 3, that is (1, 0), (9, 9) and (2, 0), with their flags; the kept flags of
  // indices 0, 4, 5 and 6 read false, true, false, false.
  item.removeVertices(1, 3);
  EXPECT_EQ(pixelsOf(item.getVertices()), (Pixels{{0, 0}, {3, 0}, {4, 0}, {8, 8}}));
  EXPECT_EQ(flagsOf(item), (std::vector<bool>{false, true, false, false}));
  // Removing one vertex shrinks the selection with it.
  item.removeVertex(1);
  EXPECT_EQ(item.getSize(), 3);
  EXPECT_EQ(item.getSelection().getLength(), 3);

  item.getSelection().set(true);
  // Appending clears a full selection.
  item.appendVertex(p(5, 5));
  EXPECT_EQ(item.getSize(), 4);
  EXPECT_TRUE(item.getSelection().isEmpty());
  item.getSelection().set(true);
  item.appendVertices(pixelList({{6, 6}, {7, 7}}));
  EXPECT_EQ(item.getSize(), 6);
  EXPECT_TRUE(item.getSelection().isEmpty());
  // A list with no vertices adds nothing.
  item.appendVertices(Vertices<int>(2, 0, 0, 0));
  EXPECT_EQ(item.getSize(), 6);

  item.moveVertex(0, p(-1, -2));
  EXPECT_EQ(pixelsOf(item.getVertices()).front(), (std::pair<int, int>{-1, -2}));
}

// The item keeps coordinates of its own: a caller's list never sees the
// item's vertices move, and the item never sees the caller's.
TEST_F(ItemTest, VerticesAreNotSharedWithTheCaller) {
  Vertices<int> given = pixelList({{1, 1}, {2, 2}});
  ModelItem& item = addItem(polygons, slice, given);
  item.moveVertex(0, p(5, 5));
  EXPECT_EQ(given[0], p(1, 1));
  given[1] = p(7, 7);
  EXPECT_EQ(item.getVertices()[1], p(2, 2));

  // Appending the item's own list doubles it without tying the copies.
  const Vertices<int> own(item.getVertices());
  item.appendVertices(own);
  item.moveVertex(0, p(0, 0));
  // Index 2 holds the appended copy of vertex 0, which stays (5, 5) when vertex 0 moves.
  EXPECT_EQ(item.getVertices()[2], p(5, 5));
}

// A list alone on its store, naming its vertices in order, is taken as it
// stands (the item ends on that very store); any other list is copied as
// setVertices copies it, and the item shares nothing with it. Either way
// the item holds the same vertices on a store of its own that grows as
// every item's does, with nothing selected.
TEST_F(ItemTest, TakesAListAloneOnItsStoreAndCopiesAnyOther) {
  const Pixels pixels{{1, 1}, {4, 1}, {2, 3}};
  const Vertices<int> shared = pixelList(pixels);
  using Made = std::unique_ptr<Vertices<int>>;
  // Each case builds a list and says which vertices the item should end with and whether it should
  // end on that list's store; a copy of `shared` sits on a store held by two lists, so it is
  // copied.
  const struct {
    const char* label;
    std::function<Made()> make;
    Pixels expected;
    bool taken;
  } cases[] = {
      {"alone, in order", [&] { return std::make_unique<Vertices<int>>(pixelList(pixels)); },
       pixels, true},
      {"store shared", [&] { return std::make_unique<Vertices<int>>(shared); }, pixels, false},
      {"one vertex named twice",
       [&] {
         Made twice = std::make_unique<Vertices<int>>(pixelList(pixels));
         // Entry 1 now names vertex 0, so the list reads (1, 1) twice and is not in order.
         twice->setIndex(1, 0);
         return twice;
       },
       {{1, 1}, {1, 1}, {2, 3}},
       false},
      {"a curve alone on its store",
       [&] {
         // A curve is copied even when it is alone on its store.
         auto curve = std::make_unique<Curve<int>>(2, 3, 0, 0, false);
         for (int k = 0; k < 3; ++k) (*curve)[k] = p(pixels[k].first, pixels[k].second);
         return Made(std::move(curve));
       },
       pixels, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Made given = c.make();
    // Recorded before the move, to tell a taken store from a copy.
    const VertexServer<int>* const store = given->getServer();
    ModelItem& item = addItem(polygons, slice, Pixels{{0, 0}});
    // Everything is selected first, so the check below shows the selection reset to one false flag
    // per vertex.
    item.getSelection().set(true);
    item.takeVertices(std::move(*given));
    EXPECT_EQ(pixelsOf(item.getVertices()), c.expected);
    EXPECT_EQ(item.getVertices().getServer() == store, c.taken);
    if (c.taken) {
      // A taken list is left with no vertices.
      EXPECT_EQ(given->getNumVertices(), 0);
    }
    // Either way the item is the store's only holder.
    EXPECT_EQ(item.getVertices().getServer()->getRefs(), 1);
    EXPECT_EQ(item.getVertices().getServer()->getGrowth(), 20);
    EXPECT_EQ(flagsOf(item), std::vector<bool>(c.expected.size(), false));
  }
  // Copying from the shared store left the original vertices as they were.
  EXPECT_EQ(pixelsOf(shared), pixels);
}

TEST_F(ItemTest, SelectedAndUnselectedVertices) {
  ModelItem& item = addItem(points, slice, Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  // With nothing selected, removing the selected vertices leaves all four.
  item.removeSelectedVertices();
  EXPECT_EQ(item.getSize(), 4);

  item.getSelection().set(true, 1, false);
  item.getSelection().set(true, 3, false);
  EXPECT_EQ(pixelsOf(item.selectedVertices()), (Pixels{{1, 1}, {3, 3}}));
  EXPECT_EQ(pixelsOf(item.unselectedVertices()), (Pixels{{0, 0}, {2, 2}}));

  // The selection shrinks with the list, to two flags, both false.
  item.removeSelectedVertices();
  EXPECT_EQ(pixelsOf(item.getVertices()), (Pixels{{0, 0}, {2, 2}}));
  EXPECT_TRUE(item.getSelection().isEmpty());
  EXPECT_EQ(item.getSelection().getLength(), 2);

  item.getSelection().set(true, 1, false);
  // Index 1 is (2, 2); keeping only it leaves one vertex whose one flag is set.
  item.removeUnselectedVertices();
  EXPECT_EQ(pixelsOf(item.getVertices()), (Pixels{{2, 2}}));
  EXPECT_TRUE(item.getSelection().isComplete());

  // With nothing selected, keeping the selected vertices empties the item.
  ModelItem& other = addItem(points, slice, Pixels{{0, 0}, {1, 1}});
  other.removeUnselectedVertices();
  EXPECT_EQ(other.getSize(), 0);
  // Repeating on an empty item leaves it empty.
  other.removeUnselectedVertices();
  EXPECT_EQ(other.getSize(), 0);
}

// `r` is inclusive, so a distance of 3 with r = 3 is near; `ends` decides whether points near an
// end but off the segment's interior count, and a degenerate segment only has its end.
TEST(ModelItemSearch, PointNearSegment) {
  struct Case {
    const char* label;
    Vector<int> a, b, point;
    int r;
    bool ends;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"on the line", p(0, 0), p(10, 0), p(5, 0), 0, false, true},
      {"within r of the line", p(0, 0), p(10, 0), p(5, 3), 3, false, true},
      {"beyond r of the line", p(0, 0), p(10, 0), p(5, 4), 3, false, false},
      {"beyond an end, ends off", p(0, 0), p(10, 0), p(11, 0), 3, false, false},
      {"beyond an end, ends on", p(0, 0), p(10, 0), p(11, 0), 3, true, true},
      {"beside the first end", p(0, 0), p(10, 0), p(-2, 2), 3, true, true},
      {"foot on an end counts as outside", p(0, 0), p(10, 0), p(0, 2), 3, false, false},
      {"degenerate segment", p(4, 4), p(4, 4), p(4, 5), 1, false, false},
      {"degenerate segment, ends on", p(4, 4), p(4, 4), p(4, 5), 1, true, true},
      // Squares of these lengths pass 2^31: 32-bit products would wrap.
      {"far coordinates, near", p(0, 0), p(60000, 60000), p(30000, 30002), 2, false, true},
      {"far coordinates, not near", p(0, 0), p(60000, 60000), p(30000, 30010), 2, false, false},
      {"far end", p(-60000, 0), p(60000, 0), p(60003, 0), 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ModelItem::pointNearSegment(c.a, c.b, c.point, c.r, c.ends), c.expected);
  }
}

// Returns the index of the nearest vertex within distance r, inclusive, or -1.
TEST_F(ItemTest, FindNearestVertex) {
  const ModelItem& item = addItem(points, slice, Pixels{{0, 0}, {4, 0}, {2, 0}, {2, 5}});
  EXPECT_EQ(item.findNearestVertex(p(2, 0), 1), 2);
  // Two vertices at the same distance: the lower index.
  EXPECT_EQ(item.findNearestVertex(p(1, 0), 1), 0);
  // Exactly at distance r.
  EXPECT_EQ(item.findNearestVertex(p(2, 8), 3), 3);
  // (2, 9) is 4 from (2, 5), beyond r = 3.
  EXPECT_EQ(item.findNearestVertex(p(2, 9), 3), -1);
  const ModelItem& far = addItem(points, slice, Pixels{{70000, 70000}});
  // 46341² = 2,147,488,281 passes INT_MAX = 2,147,483,647; the vertex, about 98,995 away, is
  // expected out of reach, which holds only if the square of r does not wrap.
  EXPECT_EQ(far.findNearestVertex(p(0, 0), 46341), -1);
}

TEST_F(ItemTest, FindNearVertexByGeometry) {
  const Pixels square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const ModelItem& contour = addItem(polygons, slice, square);
  const ModelItem& line = addItem(lines, slice, square);
  const ModelItem& set = addItem(points, slice, Pixels{{0, 0}, {10, 0}, {5, 0}});
  // Near the closing segment only: a contour is hit at 0, a line is not.
  EXPECT_EQ(contour.findNearVertex(p(-1, 5), 2), 0);
  EXPECT_EQ(line.findNearVertex(p(-1, 5), 2), -1);
  // Near v[0] only: the contour's closing segment comes first, the line's
  // first segment gives 1.
  EXPECT_EQ(contour.findNearVertex(p(-1, -1), 2), 0);
  EXPECT_EQ(line.findNearVertex(p(-1, -1), 2), 1);
  // The segment from v[1] to v[2] gives 2: each segment reports the index of its second vertex, as
  // the first segment gave 1 and the closing segment v[3] to v[0] gave 0.
  EXPECT_EQ(line.findNearVertex(p(10, 5), 1), 2);
  // The first point within reach, not the nearest.
  EXPECT_EQ(set.findNearVertex(p(6, 0), 6), 0);
  // No point lies within 2 of (6, 9).
  EXPECT_EQ(set.findNearVertex(p(6, 9), 2), -1);

  const ModelItem& singleLine = addItem(lines, slice, Pixels{{3, 3}});
  const ModelItem& singleContour = addItem(polygons, slice, Pixels{{3, 3}});
  // A one-vertex line has no segment, so even the vertex itself is not hit; a one-vertex contour
  // is hit at distance 1.
  EXPECT_EQ(singleLine.findNearVertex(p(3, 3), 2), -1);
  EXPECT_EQ(singleContour.findNearVertex(p(3, 4), 2), 0);
  const ModelItem& empty = addItem(polygons, slice, Pixels{});
  EXPECT_EQ(empty.findNearVertex(p(0, 0), 5), -1);
}

TEST_F(ItemTest, FindInsertion) {
  const Pixels square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const ModelItem& contour = addItem(polygons, slice, square);
  const ModelItem& line = addItem(lines, slice, square);
  const ModelItem& set = addItem(points, slice, square);
  // A contour returns where to insert: near segment v[0]–v[1] gives 1, near v[1]–v[2] gives 2,
  // near the closing segment gives 4, after the last vertex.
  EXPECT_EQ(contour.findInsertion(p(5, 1), 2), 1);
  EXPECT_EQ(contour.findInsertion(p(11, 5), 2), 2);
  EXPECT_EQ(contour.findInsertion(p(-1, 5), 2), 4);
  // A line has no closing segment, so the same point finds nothing.
  EXPECT_EQ(line.findInsertion(p(-1, 5), 2), -1);
  // A point set takes a new vertex at the end, index 4, however far the point lies.
  EXPECT_EQ(set.findInsertion(p(50, 50), 2), 4);
  // A vertex end is not a segment's interior.
  EXPECT_EQ(line.findInsertion(p(10, 0), 0), -1);
  // With fewer than two vertices there is no segment, so there is no insertion point.
  EXPECT_EQ(addItem(polygons, slice, Pixels{{0, 0}}).findInsertion(p(0, 0), 5), -1);
  EXPECT_EQ(addItem(lines, slice, Pixels{}).findInsertion(p(0, 0), 5), -1);
}

TEST_F(ItemTest, Orientation) {
  // Counter-clockwise in (x, y): a non-negative shoelace sum.
  ModelItem& contour = addItem(polygons, slice, Pixels{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_FALSE(contour.isClockwise());
  contour.getSelection().set(true, 0, false);
  // Turning reverses the vertex order; the selection flags stay by index, so the flag set on (0,
  // 0) now sits on (0, 10).
  contour.setClockwise(true);
  EXPECT_TRUE(contour.isClockwise());
  EXPECT_EQ(pixelsOf(contour.getVertices()), (Pixels{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  EXPECT_EQ(flagsOf(contour), (std::vector<bool>{true, false, false, false}));
  // Asking for the orientation it already has leaves it clockwise.
  contour.setClockwise(true);
  EXPECT_TRUE(contour.isClockwise());
  contour.setClockwise(false);
  EXPECT_FALSE(contour.isClockwise());

  ModelItem& segment = addItem(polygons, slice, Pixels{{0, 0}, {5, 5}});
  // Two vertices enclose no area, so the item is not clockwise and its order is kept.
  segment.setClockwise(true);
  EXPECT_FALSE(segment.isClockwise());
  EXPECT_EQ(pixelsOf(segment.getVertices()), (Pixels{{0, 0}, {5, 5}}));

  // Other geometries are never clockwise and never turned.
  ModelItem& line = addItem(lines, slice, Pixels{{0, 10}, {10, 10}, {10, 0}});
  EXPECT_FALSE(line.isClockwise());
  line.setClockwise(false);
  EXPECT_EQ(pixelsOf(line.getVertices()), (Pixels{{0, 10}, {10, 10}, {10, 0}}));

  // A contour whose 32-bit shoelace sum would wrap to the other sign.
  ModelItem& huge =
      addItem(polygons, slice, Pixels{{0, 0}, {0, 50000}, {50000, 50000}, {50000, 0}});
  // The shoelace sum here is −2.5e9 − 2.5e9 = −5e9, each term already past the int range; the
  // contour runs clockwise, so true is expected.
  EXPECT_TRUE(huge.isClockwise());
}

TEST_F(ItemTest, PartiallyContains) {
  Stack other;
  StackSlice& elsewhere = appendSlice(other);
  StackSlice& next = appendSlice(stack);
  const ModelItem& contour = addItem(polygons, slice, Pixels{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // One point inside is enough; (20, 20) lies outside.
  EXPECT_TRUE(contour.partiallyContains(addItem(points, slice, Pixels{{20, 20}, {5, 5}})));
  // (-5, 5) lies left of the square, so no point is inside.
  EXPECT_FALSE(contour.partiallyContains(addItem(points, slice, Pixels{{20, 20}, {-5, 5}})));
  // No points, no containment.
  EXPECT_FALSE(contour.partiallyContains(addItem(points, slice, Pixels{})));
  // Same coordinates, but on another section of the same stack.
  EXPECT_FALSE(contour.partiallyContains(addItem(points, next, Pixels{{5, 5}})));
  Model foreign;
  // An item of a model outside the stack, on another stack's section.
  EXPECT_FALSE(contour.partiallyContains(addItem(foreign, elsewhere, Pixels{{5, 5}})));
  const ModelItem& line = addItem(lines, slice, Pixels{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // A line item does not contain a point inside its square.
  EXPECT_FALSE(line.partiallyContains(addItem(points, slice, Pixels{{5, 5}})));
}

TEST_F(ItemTest, BoundingBoxWidensForDrawing) {
  ModelItem& item = addItem(polygons, slice, Pixels{{2, 3}, {12, 7}});
  ModelItemProperties own;
  own.setLineWidth(2.7f);
  item.setProperties(own);
  // Line width 2.7 truncates to 2, below the model's point size 3.
  const BoundingBox<int> box = item.boundingBox();
  // The vertices span x 2..12 and y 3..7; the box reaches 3 below the lowest and 4 above the
  // highest.
  EXPECT_EQ(box.getVertex1(), p(-1, 0));
  EXPECT_EQ(box.getVertex2(), p(16, 11));

  // A point size of 1e20 comes out as a widening of INT_MAX: the low corner is 2 − INT_MAX and the
  // high corner stops at INT_MAX instead of wrapping.
  own.setPointSize(1e20f);
  item.setProperties(own);
  const BoundingBox<int> wide = item.boundingBox();
  EXPECT_EQ(wide.getVertex1(), p(2 - INT_MAX, 3 - INT_MAX));
  EXPECT_EQ(wide.getVertex2(), p(INT_MAX, INT_MAX));
}

// Whether an item is joined and closed follows its model's geometry, even with no vertices:
// contours both, lines joined only, point sets neither.
TEST_F(ItemTest, Geometry) {
  const ModelItem& contour = addItem(polygons, slice, Pixels{});
  const ModelItem& line = addItem(lines, slice, Pixels{});
  const ModelItem& set = addItem(points, slice, Pixels{});
  EXPECT_TRUE(contour.isConnected());
  EXPECT_TRUE(contour.isClosed());
  EXPECT_TRUE(line.isConnected());
  EXPECT_FALSE(line.isClosed());
  EXPECT_FALSE(set.isConnected());
  EXPECT_FALSE(set.isClosed());
}

}  // namespace
