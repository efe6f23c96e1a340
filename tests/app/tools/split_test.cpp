// The split tool driven through the editor's real canvas: a line dragged
// across the selected contour cuts it into pieces in one undo step, the
// same pieces whichever way it is dragged, or is refused, with a warning
// when the line crosses the contour; one drag always ends the tool, its
// cursor and its lock.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "app/tools/vdxcontourcut.h"
#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorsplitdelegate.h"
#include "support/contourcuts.h"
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

const Pixels kDiamond = {{100, 40}, {140, 80}, {100, 120}, {60, 80}};

const QString kCannotCut = QStringLiteral(
    "The contour cannot be cut along this line: drag the line from outside the contour to "
    "outside it, through its vertices or near them, or first give it more vertices with "
    "\"Resample\".");

class Splitting : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(editor.show(edited.slice())); }

  VDXSliceEditWidgetMediatorSplitDelegate& split() {
    return editor.tool<VDXSliceEditWidgetMediatorSplitDelegate>();
  }

  // The section holds only this contour, selected by a click on its first
  // edge, and the history starts here; no question asked yet.
  ModelItem& onlyContour(const Pixels& vertices) {
    edited.stack.history()->clear();
    while (edited.slice().getNumItems() > 0) delete edited.slice().getItem(0);
    ModelItem& item = addItem(*edited.contours, edited.slice(), vertices);
    editor.click((vertices[0].first + vertices[1].first) / 2,
                 (vertices[0].second + vertices[1].second) / 2);
    EXPECT_TRUE(item.getSelection().isComplete());
    edited.startTimeline();
    prompter.asked.clear();
    return item;
  }

  // "Split contour" and one left drag from `from` to `to`.
  void dragSplit(Pixel from, Pixel to) {
    findAction(editor.mediator(), "Split contour")->trigger();
    ASSERT_TRUE(split().isActive());
    editor.press(from.first, from.second);
    editor.move((from.first + to.first) / 2, (from.second + to.second) / 2);
    editor.move(to.first, to.second);
    editor.release(to.first, to.second);
    EXPECT_FALSE(split().isActive());
  }

  std::vector<Pixels> itemsOnSection() {
    std::vector<Pixels> items;
    for (int k = 0; k < edited.slice().getNumItems(); ++k)
      items.push_back(itemPixels(*edited.slice().getItem(k)));
    return items;
  }

  // The contour was replaced by sound pieces, items of its model, in one
  // step that one undo takes back; nothing was asked.
  void expectSoundSplit(const ModelItem& contour, const Pixels& vertices) {
    expectSoundCut(vertices, itemsOnSection());
    EXPECT_FALSE(edited.slice().holds(contour));
    for (int k = 0; k < edited.slice().getNumItems(); ++k)
      EXPECT_EQ(edited.slice().getItem(k)->getModel(), edited.contours);
    EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Item creation");
    EXPECT_TRUE(prompter.asked.empty());
    edited.timeline->stepRecorded();
    EXPECT_TRUE(edited.timeline->undoAndRedoAll());
    edited.stack.history()->undo();
    EXPECT_EQ(itemsOnSection(), std::vector<Pixels>({vertices}));
  }

  // Nothing changed: the contour alone on its section, no step; the
  // "User error" box asked once when `warned`, nothing asked otherwise.
  void expectRefused(const Pixels& vertices, bool warned) {
    EXPECT_EQ(itemsOnSection(), std::vector<Pixels>({vertices}));
    EXPECT_FALSE(edited.stack.history()->isUndoable());
    if (!warned) {
      EXPECT_TRUE(prompter.asked.empty());
      return;
    }
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, "message");
    EXPECT_EQ(prompter.asked[0].title, "User error");
    EXPECT_EQ(prompter.asked[0].text, kCannotCut);
  }

  // The areas of the items on the section, twice over, in increasing order.
  std::vector<std::int64_t> twiceAreasOnSection() {
    std::vector<std::int64_t> areas;
    for (const Pixels& item : itemsOnSection()) areas.push_back(std::abs(twiceArea(item)));
    std::sort(areas.begin(), areas.end());
    return areas;
  }

  EditedStack edited{200, 200, 1};
  SliceEditorDriver editor{sliceEditToolMaker({})};
  ScriptedPrompter prompter;
};

enum class Outcome { Cut, Silent, Warned };

// Each case drags one line on a fresh contour, then the same line the
// other way; the cut itself gives the same pieces from every start vertex
// of the contour, whichever way it turns and whichever way the line runs.
TEST_F(Splitting, ALineAcrossTheContourCutsItIntoPiecesOrIsRefused) {
  // A rectangle with a notch up from its lower side, which reaches neither
  // the line nor the chord below it.
  const Pixels notched = {{20, 120},  {20, 20},  {180, 20}, {180, 120},
                          {110, 140}, {100, 60}, {90, 140}};
  const Pixels rectangle = {{40, 60}, {160, 60}, {160, 140}, {40, 140}};
  // The band of a square spiral one and a half turns long, 2 pixels wide.
  const Pixels spiral = spiralBand(5, 10, 1);
  struct Case {
    const char* name;
    Pixels contour;
    Pixel from, to;
    Outcome outcome;
    std::vector<Pixels> pieces;
  };
  const Case cases[] = {
      // The chord along x = 50 would leave the midpoint (50, 100) in a flat
      // piece: the cut runs along x = 100.
      {"through two opposite sides",
       kSplitSquare,
       {75, 30},
       {75, 170},
       Outcome::Cut,
       {{{150, 50}, {150, 100}, {150, 150}, {100, 150}, {100, 50}},
        {{100, 150}, {50, 150}, {50, 100}, {50, 50}, {100, 50}}}},
      {"through the opposite side and the closing edge",
       kSplitSquare,
       {75, 160},
       {125, 40},
       Outcome::Cut,
       {{{150, 50}, {150, 100}, {150, 150}, {100, 150}},
        {{100, 150}, {50, 150}, {50, 100}, {50, 50}, {100, 50}, {150, 50}}}},
      // The strip right of x = 125 holds no vertex off the square's right
      // side, so the chord on the line's left cuts.
      {"along a strip without inner vertex",
       kSplitSquare,
       {125, 170},
       {125, 30},
       Outcome::Cut,
       {{{150, 50}, {150, 100}, {150, 150}, {100, 150}, {100, 50}},
        {{100, 150}, {50, 150}, {50, 100}, {50, 50}, {100, 50}}}},
      {"off the corner at vertex 0",
       kSplitSquare,
       {160, 70},
       {130, 40},
       Outcome::Cut,
       {{{150, 50}, {150, 100}, {100, 50}},
        {{150, 100}, {150, 150}, {100, 150}, {50, 150}, {50, 100}, {50, 50}, {100, 50}}}},
      // Both pieces keep the vertices the line passes through.
      {"through two vertices",
       kSplitSquare,
       {30, 100},
       {170, 100},
       Outcome::Cut,
       {{{150, 50}, {150, 100}, {50, 100}, {50, 50}, {100, 50}},
        {{150, 100}, {150, 150}, {100, 150}, {50, 150}, {50, 100}}}},
      // The chord to the lower end of the crossed side lies nearer the line.
      {"through a vertex and across a side",
       kSplitSquare,
       {160, 102},
       {40, 78},
       Outcome::Cut,
       {{{150, 50}, {150, 100}, {50, 100}, {50, 50}, {100, 50}},
        {{150, 100}, {150, 150}, {100, 150}, {50, 150}, {50, 100}}}},
      {"through the diamond's side corners",
       kDiamond,
       {40, 80},
       {160, 80},
       Outcome::Cut,
       {{{100, 40}, {140, 80}, {60, 80}}, {{140, 80}, {100, 120}, {60, 80}}}},
      // The line runs along the step's edge from (100, 100) to (160, 100),
      // past which it leaves: the cut ends at (100, 100).
      {"through a vertex and along an edge",
       {{40, 40}, {100, 40}, {100, 100}, {160, 100}, {160, 160}, {40, 160}, {40, 100}},
       {20, 100},
       {180, 100},
       Outcome::Cut,
       {{{40, 40}, {100, 40}, {100, 100}, {40, 100}},
        {{100, 100}, {160, 100}, {160, 160}, {40, 160}, {40, 100}}}},
      // The notch's tip touches the line from above inside the contour: the
      // cut runs through it, cutting off either side of the notch.
      {"through the tip of a notch",
       {{40, 60},
        {90, 60},
        {100, 100},
        {110, 60},
        {160, 60},
        {160, 100},
        {160, 140},
        {40, 140},
        {40, 100}},
       {20, 100},
       {180, 100},
       Outcome::Cut,
       {{{40, 60}, {90, 60}, {100, 100}, {40, 100}},
        {{100, 100}, {110, 60}, {160, 60}, {160, 100}},
        {{160, 100}, {160, 140}, {40, 140}, {40, 100}, {100, 100}}}},
      {"along the diamond's top corner, which it only touches",
       kDiamond,
       {40, 40},
       {160, 40},
       Outcome::Silent,
       {}},
      {"from inside to outside: one crossing",
       kSplitSquare,
       {100, 100},
       {100, 180},
       Outcome::Silent,
       {}},
      {"short of the contour", kSplitSquare, {90, 90}, {110, 110}, Outcome::Silent, {}},
      {"across both arms of a U",
       kU,
       {30, 80},
       {170, 80},
       Outcome::Cut,
       {{{40, 160}, {80, 120}, {120, 120}, {160, 160}},
        {{40, 160}, {40, 40}, {80, 40}, {80, 120}},
        {{120, 120}, {120, 40}, {160, 40}, {160, 160}}}},
      // Taking the chord on the line's right for each arm the band crosses
      // would put two of them on one chord.
      {"diagonally across the corner of a spiral band",
       spiral,
       {150, 5},
       {195, 50},
       Outcome::Cut,
       {{{20, 19}, {181, 19}, {179, 21}, {20, 21}},
        {{181, 19}, {181, 181}, {179, 179}, {179, 21}},
        {{181, 181}, {19, 181}, {19, 29}, {170, 29}, {170, 31}, {21, 31}, {21, 179}, {179, 179}}}},
      {"from one arm of a U into the other, across the gap between them",
       kU,
       {60, 80},
       {140, 80},
       Outcome::Warned,
       {}},
      // Above the line the chord is the rectangle's upper side; below it,
      // it runs through the notch.
      {"where every chord leaves the contour", notched, {10, 40}, {190, 40}, Outcome::Warned, {}},
      // Every chord between its corners is a side or crosses the line.
      {"across two sides of a rectangle of four corners",
       rectangle,
       {20, 100},
       {180, 100},
       Outcome::Warned,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Pixels> expected = asClosedContours(c.pieces);
    const std::vector<Pixels> reversedExpected = turnedBack(c.pieces);
    for (const bool reversed : {false, true}) {
      const Pixels contour = reversed ? Pixels(c.contour.rbegin(), c.contour.rend()) : c.contour;
      for (std::size_t start = 0; start < contour.size(); ++start)
        for (const bool backwards : {false, true}) {
          SCOPED_TRACE("from vertex " + std::to_string(start) + (reversed ? ", reversed" : "") +
                       (backwards ? ", dragged backwards" : ""));
          const detail::ContourCut cut =
              detail::cutContour(closedCurve(startingAt(contour, start)),
                                 backwards ? segmentFrom(c.to, c.from) : segmentFrom(c.from, c.to));
          EXPECT_EQ(asClosedContours(curvePixels(cut.pieces)),
                    reversed ? reversedExpected : expected);
          EXPECT_EQ(cut.crossings >= 2, c.outcome != Outcome::Silent);
          for (const Curve<int>& piece : cut.pieces) EXPECT_TRUE(piece.isClosed());
        }
    }

    for (const bool backwards : {false, true}) {
      SCOPED_TRACE(backwards ? "dragged backwards" : "dragged forwards");
      const Pixel from = backwards ? c.to : c.from;
      const Pixel to = backwards ? c.from : c.to;
      ModelItem& contour = onlyContour(c.contour);
      QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
      findAction(editor.mediator(), "Split contour")->trigger();
      ASSERT_TRUE(split().isActive());
      ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
      ASSERT_EQ(locks.size(), 1);
      EXPECT_TRUE(locks[0][0].toBool());

      editor.press(from.first, from.second);
      editor.move((from.first + to.first) / 2, (from.second + to.second) / 2);
      editor.move(to.first, to.second);
      ASSERT_NE(editor.canvas().getRubberLine(), nullptr);
      EXPECT_EQ(*editor.canvas().getRubberLine(),
                QLine(from.first, from.second, to.first, to.second));
      editor.release(to.first, to.second);

      EXPECT_FALSE(split().isActive());
      EXPECT_EQ(editor.canvas().getRubberLine(), nullptr);
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
      ASSERT_EQ(locks.size(), 2);
      EXPECT_FALSE(locks[1][0].toBool());
      if (c.outcome != Outcome::Cut) {
        expectRefused(c.contour, c.outcome == Outcome::Warned);
        continue;
      }
      EXPECT_EQ(asClosedContours(itemsOnSection()), expected);
      expectSoundSplit(contour, c.contour);
    }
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
    EXPECT_EQ(asClosedContours(itemsOnSection()), asClosedContours(pieces));
    expectSoundSplit(contour, listed);
  }
}

// Drawn or traced one vertex per pixel, a contour has vertices wherever a
// straight line leaves it: the line cuts through them, and both pieces
// keep each. Every cut is dragged both ways.
TEST_F(Splitting, ALineThroughTheVerticesOfATracedContourCutsThroughThem) {
  const Pixels rectangle = tracedRectangle(40, 60, 160, 140);
  ASSERT_EQ(rectangle.size(), 400u);
  const Pixels disc = tracedDisc(100, 100, 50);
  const std::int64_t disc2 = std::abs(twiceArea(disc));
  const struct {
    const char* name;
    const Pixels& contour;
    Pixel from, to;
    std::vector<std::int64_t> twiceAreas;  // increasing
    std::vector<Pixel> kept;               // by both pieces
  } cases[] = {
      {"rectangle, across",
       rectangle,
       {20, 100},
       {180, 100},
       {9600, 9600},
       {{40, 100}, {160, 100}}},
      {"rectangle, down", rectangle, {100, 40}, {100, 160}, {9600, 9600}, {{100, 60}, {100, 140}}},
      {"rectangle, off a corner",
       rectangle,
       {30, 60},
       {130, 160},
       {4900, 14300},
       {{40, 70}, {110, 140}}},
      {"disc, across its centre",
       disc,
       {30, 100},
       {170, 100},
       {disc2 / 2, disc2 / 2},
       {{50, 100}, {150, 100}}},
      {"disc, down its centre",
       disc,
       {100, 30},
       {100, 170},
       {disc2 / 2, disc2 / 2},
       {{100, 50}, {100, 150}}},
      {"disc, at 45 degrees through its centre",
       disc,
       {40, 40},
       {160, 160},
       {disc2 / 2, disc2 / 2},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool backwards : {false, true}) {
      SCOPED_TRACE(backwards ? "dragged backwards" : "dragged forwards");
      ModelItem& contour = onlyContour(c.contour);
      dragSplit(backwards ? c.to : c.from, backwards ? c.from : c.to);
      EXPECT_EQ(twiceAreasOnSection(), c.twiceAreas);
      for (const Pixel& vertex : c.kept)
        for (const Pixels& piece : itemsOnSection())
          EXPECT_NE(std::find(piece.begin(), piece.end(), vertex), piece.end())
              << vertex.first << ", " << vertex.second;
      expectSoundSplit(contour, c.contour);
    }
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
