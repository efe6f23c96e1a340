// The split tool driven through the editor's real canvas: a line dragged
// across the selected contour cuts it into pieces in one undo step, or is
// refused, and one drag always ends the tool, its cursor and its lock.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>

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

  std::vector<Pixels> itemsOnSection() {
    std::vector<Pixels> items;
    for (int k = 0; k < edited.slice().getNumItems(); ++k)
      items.push_back(itemPixels(*edited.slice().getItem(k)));
    return items;
  }

  EditedStack edited{200, 200, 1};
  SliceEditorDriver editor{sliceEditToolMaker({})};
  ScriptedPrompter prompter;
};

// Each case drags one line on a fresh contour.
TEST_F(Splitting, ALineAcrossTheContourCutsItIntoPiecesOrIsRefused) {
  // A U open at the top, whose arms a horizontal line crosses on 4 edges.
  // Listed from its bottom-left corner, the crossings pair up arm by arm;
  // listed from the top of its left arm, they pair the inner sides, which
  // would cut off the notch between the arms.
  const Pixels u = {{40, 160},  {40, 40},  {80, 40},  {80, 120},
                    {120, 120}, {120, 40}, {160, 40}, {160, 160}};
  const Pixels uFromTheLeftArm = {{40, 40},  {80, 40},  {80, 120},  {120, 120},
                                  {120, 40}, {160, 40}, {160, 160}, {40, 160}};
  struct Case {
    const char* name;
    Pixels contour;
    QPoint from, to;
    std::vector<Pixels> pieces;  // empty: refused, the contour stays
  };
  const Case cases[] = {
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
      // The strip right of x = 125 holds no vertex off the right side: the
      // piece left there would be flat.
      {"a strip without inner vertex", kSplitSquare, {125, 170}, {125, 30}, {}},
      {"off the corner at vertex 0, which would stay alone",
       kSplitSquare,
       {160, 70},
       {130, 40},
       {}},
      {"through two vertices", kSplitSquare, {30, 100}, {170, 100}, {}},
      {"from inside to outside: one crossing", kSplitSquare, {100, 100}, {100, 180}, {}},
      {"short of the contour", kSplitSquare, {90, 90}, {110, 110}, {}},
      {"across both arms of a U",
       u,
       {30, 80},
       {170, 80},
       {{{40, 160}, {80, 120}, {120, 120}, {160, 160}},
        {{40, 160}, {40, 40}, {80, 40}, {80, 120}},
        {{120, 120}, {120, 40}, {160, 40}, {160, 160}}}},
      {"across both arms of a U, crossings paired across the notch",
       uFromTheLeftArm,
       {30, 80},
       {170, 80},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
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
    EXPECT_EQ(itemsOnSection(), c.pieces);
    EXPECT_FALSE(edited.slice().holds(contour));
    for (int k = 0; k < edited.slice().getNumItems(); ++k)
      EXPECT_EQ(edited.slice().getItem(k)->getModel(), edited.contours);
    EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Item creation");
    edited.timeline->stepRecorded();
    EXPECT_TRUE(edited.timeline->undoAndRedoAll());
    // One undo brings the contour back alone.
    edited.stack.history()->undo();
    EXPECT_EQ(itemsOnSection(), std::vector<Pixels>({c.contour}));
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
