// The split tool driven through the editor's real canvas: a line dragged
// across the selected contour cuts it into pieces in one undo step, or is
// refused, and one drag always ends the tool, its cursor and its lock.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorsplitdelegate.h"
#include "support/editedstack.h"
#include "support/scriptedprompter.h"
#include "support/sliceeditordriver.h"

namespace {

// The 8-vertex square of corners and midpoints, listed from the corner
// (150, 50), so that its closing edge runs from (100, 50) to (150, 50).
const Pixels kSplitSquare = {{150, 50}, {150, 100}, {150, 150}, {100, 150},
                             {50, 150}, {50, 100},  {50, 50},   {100, 50}};

// A U open at the top, listed from its bottom-left corner; a horizontal
// line through its arms crosses 4 of its edges.
const Pixels kU = {{40, 160},  {40, 40},  {80, 40},  {80, 120},
                   {120, 120}, {120, 40}, {160, 40}, {160, 160}};

// The contour listed from its vertex `start` on.
Pixels startingAt(const Pixels& contour, std::size_t start) {
  Pixels rotated(contour.begin() + static_cast<std::ptrdiff_t>(start), contour.end());
  rotated.insert(rotated.end(), contour.begin(),
                 contour.begin() + static_cast<std::ptrdiff_t>(start));
  return rotated;
}

// Pieces as closed contours, whatever vertex each starts at and in
// whatever order they come: each listed from its least vertex, all sorted.
std::vector<Pixels> asClosedContours(std::vector<Pixels> pieces) {
  for (Pixels& piece : pieces)
    piece = startingAt(piece, static_cast<std::size_t>(
                                  std::min_element(piece.begin(), piece.end()) - piece.begin()));
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

std::int64_t twiceArea(const Pixels& contour) {
  std::int64_t sum = 0;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    const auto& [x0, y0] = contour[k];
    const auto& [x1, y1] = contour[(k + 1) % contour.size()];
    sum += std::int64_t{x0} * y1 - std::int64_t{x1} * y0;
  }
  return sum;
}

// (x, y) lies strictly inside the contour, by crossings of a ray towards
// growing x (the points tested lie on no edge).
bool inside(const Pixels& contour, double x, double y) {
  bool in = false;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    const auto& [x0, y0] = contour[k];
    const auto& [x1, y1] = contour[(k + 1) % contour.size()];
    if ((y0 > y) == (y1 > y)) continue;
    if (x < x0 + (y - y0) * (x1 - x0) / double(y1 - y0)) in = !in;
  }
  return in;
}

// A sound cut of the contour: every piece is a contour of three vertices or
// more, made of the contour's vertices, turning as the contour does; the
// pieces' areas add up to the contour's; and every side of a piece that is
// not a side of the contour runs inside the contour.
void expectSoundCut(const Pixels& contour, const std::vector<Pixels>& pieces) {
  const std::set<std::pair<int, int>> vertices(contour.begin(), contour.end());
  std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> sides;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    sides.insert({contour[k], contour[(k + 1) % contour.size()]});
    sides.insert({contour[(k + 1) % contour.size()], contour[k]});
  }
  std::int64_t areas = 0;
  for (const Pixels& piece : pieces) {
    ASSERT_GE(piece.size(), 3u);
    for (const auto& vertex : piece) EXPECT_EQ(vertices.count(vertex), 1u);
    EXPECT_GT(twiceArea(piece) * twiceArea(contour), 0) << "turns as the contour does";
    areas += twiceArea(piece);
    for (std::size_t k = 0; k < piece.size(); ++k) {
      const auto& [x0, y0] = piece[k];
      const auto& [x1, y1] = piece[(k + 1) % piece.size()];
      if (sides.count({piece[k], piece[(k + 1) % piece.size()]}) > 0) continue;
      for (const double t : {0.25, 0.5, 0.75})
        EXPECT_TRUE(inside(contour, x0 + t * (x1 - x0), y0 + t * (y1 - y0)))
            << "chord (" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ")";
    }
  }
  EXPECT_EQ(areas, twiceArea(contour));
}

Curve<int> closedCurve(const Pixels& contour) { return Curve<int>(pixelList(contour), false); }

Curve<int> lineFrom(QPoint from, QPoint to) {
  return Curve<int>(pixelList({{from.x(), from.y()}, {to.x(), to.y()}}), true);
}

std::vector<Pixels> curvePixels(const std::vector<Curve<int>>& curves) {
  std::vector<Pixels> pixels;
  for (const Curve<int>& curve : curves) {
    Pixels& listed = pixels.emplace_back();
    for (int k = 0; k < curve.getSize(); ++k) listed.emplace_back(curve[k][0], curve[k][1]);
  }
  return pixels;
}

class Splitting : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(editor.show(edited.slice())); }

  VDXSliceEditWidgetMediatorSplitDelegate& split() {
    return editor.tool<VDXSliceEditWidgetMediatorSplitDelegate>();
  }

  // The section holds only this contour, selected by a click on its first
  // edge, and the history starts here.
  ModelItem& onlyContour(const Pixels& vertices) {
    edited.stack.history()->clear();
    while (edited.slice().getNumItems() > 0) delete edited.slice().getItem(0);
    ModelItem& item = addItem(*edited.contours, edited.slice(), vertices);
    editor.click((vertices[0].first + vertices[1].first) / 2,
                 (vertices[0].second + vertices[1].second) / 2);
    EXPECT_TRUE(item.getSelection().isComplete());
    edited.startTimeline();
    return item;
  }

  // "Split contour" and one left drag from `from` to `to`.
  void dragSplit(QPoint from, QPoint to) {
    findAction(editor.mediator(), "Split contour")->trigger();
    ASSERT_TRUE(split().isActive());
    editor.press(from.x(), from.y());
    editor.move((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    editor.move(to.x(), to.y());
    editor.release(to.x(), to.y());
    EXPECT_FALSE(split().isActive());
  }

  std::vector<Pixels> itemsOnSection() {
    std::vector<Pixels> items;
    for (int k = 0; k < edited.slice().getNumItems(); ++k)
      items.push_back(itemPixels(*edited.slice().getItem(k)));
    return items;
  }

  // The contour was replaced by the pieces, items of its model, in one
  // step that one undo takes back.
  void expectSplitInto(const ModelItem& contour, const Pixels& vertices,
                       const std::vector<Pixels>& pieces) {
    EXPECT_EQ(asClosedContours(itemsOnSection()), asClosedContours(pieces));
    expectSoundCut(vertices, itemsOnSection());
    EXPECT_FALSE(edited.slice().holds(contour));
    for (int k = 0; k < edited.slice().getNumItems(); ++k)
      EXPECT_EQ(edited.slice().getItem(k)->getModel(), edited.contours);
    EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Item creation");
    edited.timeline->stepRecorded();
    EXPECT_TRUE(edited.timeline->undoAndRedoAll());
    edited.stack.history()->undo();
    EXPECT_EQ(itemsOnSection(), std::vector<Pixels>({vertices}));
  }

  EditedStack edited{200, 200, 1};
  SliceEditorDriver editor{sliceEditToolMaker({})};
  ScriptedPrompter prompter;
};

// Each case drags one line on a fresh contour; the cut itself gives the
// same pieces from every start vertex of the contour.
TEST_F(Splitting, ALineAcrossTheContourCutsItIntoPiecesOrIsRefused) {
  // A rectangle with a notch up from its lower side, which reaches neither
  // the line nor the chord below it.
  const Pixels notched = {{20, 120},  {20, 20},  {180, 20}, {180, 120},
                          {110, 140}, {100, 60}, {90, 140}};
  struct Case {
    const char* name;
    Pixels contour;
    QPoint from, to;
    std::vector<Pixels> pieces;  // empty: refused, the contour stays
  };
  const Case cases[] = {
      // The chord on the line's right, along x = 50, would leave the
      // midpoint (50, 100) in a flat piece: the cut runs along x = 100.
      {"through two opposite sides",
       kSplitSquare,
       {75, 30},
       {75, 170},
       {{{150, 50}, {150, 100}, {150, 150}, {100, 150}, {100, 50}},
        {{100, 150}, {50, 150}, {50, 100}, {50, 50}, {100, 50}}}},
      {"through the opposite side and the closing edge",
       kSplitSquare,
       {75, 160},
       {125, 40},
       {{{150, 50}, {150, 100}, {150, 150}, {100, 150}},
        {{100, 150}, {50, 150}, {50, 100}, {50, 50}, {100, 50}, {150, 50}}}},
      // The strip right of x = 125 holds no vertex off the square's right
      // side, so the chord on the line's left cuts.
      {"along a strip without inner vertex",
       kSplitSquare,
       {125, 170},
       {125, 30},
       {{{150, 50}, {150, 100}, {150, 150}, {100, 150}, {100, 50}},
        {{100, 150}, {50, 150}, {50, 100}, {50, 50}, {100, 50}}}},
      {"off the corner at vertex 0",
       kSplitSquare,
       {160, 70},
       {130, 40},
       {{{150, 50}, {150, 100}, {100, 50}},
        {{150, 100}, {150, 150}, {100, 150}, {50, 150}, {50, 100}, {50, 50}, {100, 50}}}},
      {"through two vertices", kSplitSquare, {30, 100}, {170, 100}, {}},
      {"from inside to outside: one crossing", kSplitSquare, {100, 100}, {100, 180}, {}},
      {"short of the contour", kSplitSquare, {90, 90}, {110, 110}, {}},
      {"across both arms of a U",
       kU,
       {30, 80},
       {170, 80},
       {{{40, 160}, {80, 120}, {120, 120}, {160, 160}},
        {{40, 160}, {40, 40}, {80, 40}, {80, 120}},
        {{120, 120}, {120, 40}, {160, 40}, {160, 160}}}},
      {"from one arm of a U into the other, across the gap between them",
       kU,
       {60, 80},
       {140, 80},
       {}},
      // Above the line the chord is the rectangle's upper side; below it,
      // it runs through the notch.
      {"where every chord leaves the contour", notched, {10, 40}, {190, 40}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t start = 0; start < c.contour.size(); ++start) {
      SCOPED_TRACE("from vertex " + std::to_string(start));
      const Pixels listed = startingAt(c.contour, start);
      const std::vector<Curve<int>> pieces = VDXSliceEditWidgetMediatorSplitDelegate::cutContour(
          closedCurve(listed), lineFrom(c.from, c.to));
      EXPECT_EQ(asClosedContours(curvePixels(pieces)), asClosedContours(c.pieces));
      for (const Curve<int>& piece : pieces) EXPECT_TRUE(piece.isClosed());
    }

    ModelItem& contour = onlyContour(c.contour);
    QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
    findAction(editor.mediator(), "Split contour")->trigger();
    ASSERT_TRUE(split().isActive());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    ASSERT_EQ(locks.size(), 1);
    EXPECT_TRUE(locks[0][0].toBool());

    editor.press(c.from.x(), c.from.y());
    editor.move((c.from.x() + c.to.x()) / 2, (c.from.y() + c.to.y()) / 2);
    editor.move(c.to.x(), c.to.y());
    ASSERT_NE(editor.canvas().getRubberLine(), nullptr);
    EXPECT_EQ(*editor.canvas().getRubberLine(), QLine(c.from, c.to));
    editor.release(c.to.x(), c.to.y());

    EXPECT_FALSE(split().isActive());
    EXPECT_EQ(editor.canvas().getRubberLine(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(locks.size(), 2);
    EXPECT_FALSE(locks[1][0].toBool());
    if (c.pieces.empty()) {
      EXPECT_EQ(itemsOnSection(), std::vector<Pixels>({c.contour}));
      EXPECT_FALSE(edited.stack.history()->isUndoable());
      continue;
    }
    expectSplitInto(contour, c.contour, c.pieces);
  }
}

// However the U is listed, a line through both its arms cuts off both arms'
// tops and leaves its base: three items, in one undo step.
TEST_F(Splitting, ALineThroughBothArmsOfAUGivesThreeItemsFromEveryStartVertex) {
  const std::vector<Pixels> pieces = {{{40, 160}, {80, 120}, {120, 120}, {160, 160}},
                                      {{40, 160}, {40, 40}, {80, 40}, {80, 120}},
                                      {{120, 120}, {120, 40}, {160, 40}, {160, 160}}};
  for (std::size_t start = 0; start < kU.size(); ++start) {
    SCOPED_TRACE("from vertex " + std::to_string(start));
    const Pixels listed = startingAt(kU, start);
    ModelItem& contour = onlyContour(listed);
    dragSplit({30, 80}, {170, 80});
    ASSERT_EQ(edited.slice().getNumItems(), 3);
    expectSplitInto(contour, listed, pieces);
  }
}

TEST_F(Splitting, OtherButtonsNeitherStartNorEndTheLine) {
  onlyContour(kSplitSquare);
  findAction(editor.mediator(), "Split contour")->trigger();
  editor.click(75, 30, Qt::RightButton);
  EXPECT_EQ(editor.canvas().getRubberLine(), nullptr);
  EXPECT_TRUE(split().isActive());
  editor.press(75, 30);
  editor.move(75, 170);
  QTest::mouseRelease(&editor.canvas(), Qt::RightButton, Qt::NoModifier, editor.at(75, 170));
  EXPECT_TRUE(split().isActive()) << "only the left release ends the drag";
  editor.release(75, 170);
  EXPECT_FALSE(split().isActive());
  EXPECT_EQ(edited.slice().getNumItems(), 2);
}

// Closing the editor in the middle of a drag ends the tool: its line, its
// cursor and its lock go with it.
TEST_F(Splitting, ClosingTheEditorDuringADragEndsTheTool) {
  onlyContour(kSplitSquare);
  findAction(editor.mediator(), "Split contour")->trigger();
  editor.press(75, 30);
  editor.move(75, 170);
  ASSERT_NE(editor.canvas().getRubberLine(), nullptr);
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  editor.close();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ASSERT_EQ(locks.size(), 1);
  EXPECT_FALSE(locks[0][0].toBool());
  EXPECT_EQ(edited.slice().getNumItems(), 1);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

}  // namespace
