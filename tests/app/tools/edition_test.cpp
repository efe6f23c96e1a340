// The vertex edition tool driven through the editor's real canvas: moving,
// inserting and deleting vertices of the selected item, one undo step per
// change (a whole drag one step, none for a drag that changes nothing),
// its tool window, cursor, label and lock, and its ending in the middle of
// a drag.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QToolBar>
#include <iostream>
#include <optional>

#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatoreditiondelegate.h"
#include "app/widgets/vdxvertexeditiontoolbar.h"
#include "support/coutcapture.h"
#include "support/editedstack.h"
#include "support/menupathprompter.h"
#include "support/sliceeditordriver.h"

namespace {

class VertexEditing : public testing::Test {
 protected:
  void SetUp() override {
    square =
        &addItem(*edited.contours, edited.slice(), Pixels{{20, 20}, {60, 20}, {60, 60}, {20, 60}});
    neighbour = &addItem(*edited.contours, edited.slice(), Pixels{{64, 24}, {120, 24}, {120, 80}});
    ASSERT_TRUE(editor.show(edited.slice()));
  }

  VDXSliceEditWidgetMediatorEditionDelegate& edition() {
    return editor.tool<VDXSliceEditWidgetMediatorEditionDelegate>();
  }
  // Selects the item (a vertex of it) and starts the tool with E, as a
  // user does.
  void editItem(ModelItem& item) {
    item.getSelection().set(true, 0, true);
    editor.announceSelection(*item.getSlice());
    editor.key(Qt::Key_E);
    ASSERT_TRUE(edition().isActive());
    ASSERT_EQ(edition().editedItem(), &item);
  }
  void chooseMode(const char* text) {
    MenuPathPrompter prompter;
    prompter.menuPaths = {text};
    ASSERT_TRUE(editor.contextMenu(100, 100));
  }
  VDXActionHistory& history() { return *edited.stack.history(); }

  EditedStack edited;
  // A stack of one 800 x 800 section, for the tests at small zooms; made
  // before the editor, which must not outlive what it shows.
  std::optional<EditedStack> largeStack;
  ModelItem* square = nullptr;
  ModelItem* neighbour = nullptr;
  SliceEditorDriver editor{sliceEditToolMaker({})};
};

TEST_F(VertexEditing, EditPointsStartsInMoveModeAndEndEditionGivesEverythingBack) {
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  editItem(*square);
  EXPECT_EQ(edition().getMode(), VDXSliceEditWidgetMediatorEditionDelegate::Move);
  EXPECT_EQ(editor.statusBar().getEditModeInfo(), "MOVE");
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  const VDXVertexEditionToolBar& window = edition().toolWindow();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Vertex edition tools");
  EXPECT_EQ(window.pos(), editor.canvas().mapToGlobal(QPoint(10, 10)));
  QStringList buttons;
  for (const QAction* action : window.findChildren<QToolBar*>().front()->actions())
    buttons << action->text() + (action->isChecked() ? " [on]" : "");
  EXPECT_EQ(buttons,
            QStringList({"Move points [on]", "Insert points", "Delete points", "End edition"}));
  ASSERT_EQ(locks.size(), 1);
  EXPECT_TRUE(locks[0][0].toBool());

  // E again changes nothing; the context menu takes the editor's place.
  MenuPathPrompter prompter;
  editor.key(Qt::Key_E);
  EXPECT_TRUE(editor.contextMenu(100, 100));
  ASSERT_EQ(prompter.askedOf("menu").size(), 1u);
  prompter.menuPaths = {"Insert points"};
  editor.contextMenu(100, 100);
  EXPECT_EQ(edition().getMode(), VDXSliceEditWidgetMediatorEditionDelegate::Insert);
  EXPECT_EQ(editor.statusBar().getEditModeInfo(), "INSERT");
  prompter.menuPaths = {"End edition"};
  editor.contextMenu(100, 100);
  EXPECT_FALSE(edition().isActive());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(editor.statusBar().getEditModeInfo(), "");
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(locks.size(), 2);
  EXPECT_FALSE(locks[1][0].toBool());
  EXPECT_EQ(edition().editedItem(), nullptr);

  // Started again: move mode, whatever the mode was.
  editItem(*square);
  EXPECT_EQ(edition().getMode(), VDXSliceEditWidgetMediatorEditionDelegate::Move);
  editor.key(Qt::Key_Escape);
  EXPECT_FALSE(edition().isActive());
}

// A drag is one step whose undo puts the vertex back where the press found
// it; a press and release, or a drag back to the start, records nothing.
TEST_F(VertexEditing, ADragOfAVertexIsOneStep) {
  UndoTimeline& timeline = edited.startTimeline();
  editItem(*square);
  editor.click(60, 60);
  editor.drag({{62, 58}, {70, 70}, {60, 60}});
  EXPECT_FALSE(history().isUndoable()) << "no step for a drag that changes nothing";

  editor.press(58, 62);
  editor.move(70, 70);
  EXPECT_EQ(itemPixels(*square)[2], std::make_pair(70, 70)) << "the vertex follows the drag";
  editor.move(80, 90);
  editor.move(90, 95);
  editor.release(90, 95);
  timeline.stepRecorded();
  EXPECT_EQ(itemPixels(*square), Pixels({{20, 20}, {60, 20}, {90, 95}, {20, 60}}));
  EXPECT_EQ(history().getUndoDescription(false), "Move item vertex");
  EXPECT_TRUE(timeline.undoAndRedoAll());
  history().undo();
  EXPECT_EQ(itemPixels(*square)[2], std::make_pair(60, 60));
  history().redo();
  EXPECT_EQ(itemPixels(*neighbour), Pixels({{64, 24}, {120, 24}, {120, 80}}));
}

// Move grabs within 10 image pixels at every zoom; insert and delete reach
// as far as the click tolerance, 10 + trunc(1 / zoom).
TEST_F(VertexEditing, MoveReachesTenPixelsAtEveryZoomAndDeleteTheClickTolerance) {
  EditedStack& large = largeStack.emplace(800, 800, 1);
  ModelItem& ring = addItem(*large.contours, large.slice(),
                            Pixels{{400, 400}, {600, 400}, {600, 600}, {500, 700}, {400, 600}});
  ASSERT_TRUE(editor.show(large.slice()));
  editItem(ring);
  struct Case {
    const char* name;
    float zoom;
    QPoint origin;
    QPoint press;  // then dragged 8 pixels down
    int moved;     // the vertex moved, or -1
  };
  // At zoom 0.25 only pixels at multiples of 4 lie under a canvas point:
  // (608, 604) is 8.9 pixels from (600, 600), (608, 608) 11.3.
  const Case cases[] = {
      {"10 away at zoom 1", 1.0f, {400, 400}, {410, 400}, 0},
      {"11 away at zoom 1", 1.0f, {400, 400}, {589, 400}, -1},
      {"8.9 away at zoom 0.25", 0.25f, {0, 0}, {608, 604}, 2},
      {"11.3 away at zoom 0.25", 0.25f, {0, 0}, {492, 708}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.setZoom(c.zoom);
    editor.canvas().setViewOrigin(c.origin);
    Pixels expected = itemPixels(ring);
    if (c.moved >= 0) expected[c.moved] = {c.press.x(), c.press.y() + 8};
    editor.drag({{c.press.x(), c.press.y()}, {c.press.x(), c.press.y() + 8}});
    EXPECT_EQ(itemPixels(ring), expected);
  }
  // At zoom 0.25 delete reaches 14: (500, 700) from (500, 688) is 12 away.
  chooseMode("Delete points");
  editor.click(500, 688);
  EXPECT_EQ(itemPixels(ring), Pixels({{410, 408}, {600, 400}, {608, 612}, {400, 600}}));
}

TEST_F(VertexEditing, InsertPutsAVertexOnTheSegmentNearTheClick) {
  ModelItem& line = addItem(*edited.lines, edited.slice(), Pixels{{20, 120}, {100, 120}});
  ModelItem& dots = addItem(*edited.points, edited.slice(), Pixels{{150, 150}});
  UndoTimeline& timeline = edited.startTimeline();
  struct Case {
    const char* name;
    ModelItem* item;
    QPoint click;
    Pixels after;
  };
  const Case cases[] = {
      {"a side of the square",
       square,
       {40, 58},
       {{20, 20}, {60, 20}, {60, 60}, {40, 58}, {20, 60}}},
      {"the closing side",
       square,
       {22, 40},
       {{20, 20}, {60, 20}, {60, 60}, {40, 58}, {20, 60}, {22, 40}}},
      {"far from the line", &line, {60, 150}, {{20, 120}, {100, 120}}},
      {"near the line", &line, {60, 125}, {{20, 120}, {60, 125}, {100, 120}}},
      {"anywhere for points", &dots, {10, 190}, {{150, 150}, {10, 190}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = c.item->getSize();
    editItem(*c.item);
    chooseMode("Insert points");
    editor.click(c.click.x(), c.click.y());
    EXPECT_EQ(itemPixels(*c.item), c.after);
    if (c.item->getSize() > before) {
      timeline.stepRecorded();
      EXPECT_EQ(history().getUndoDescription(false), "(No description available for this action)");
    }
    editor.key(Qt::Key_Escape);
  }
  EXPECT_EQ(timeline.steps(), 4);
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// Dragging in delete mode deletes each vertex met, one step each, down to
// the geometry's minimum, where the warning says why.
TEST_F(VertexEditing, DeleteStopsAtTheMinimumOfTheGeometry) {
  ModelItem& line = addItem(*edited.lines, edited.slice(), Pixels{{20, 120}, {100, 120}});
  ModelItem& dots = addItem(*edited.points, edited.slice(), Pixels{{150, 150}});
  ModelItem& pentagon = addItem(*edited.contours, edited.slice(1),
                                Pixels{{20, 20}, {60, 20}, {80, 50}, {60, 80}, {20, 80}});
  ASSERT_TRUE(editor.show(edited.slice(1)));
  UndoTimeline& timeline = edited.startTimeline();
  ScriptedPrompter prompter;
  editItem(pentagon);
  chooseMode("Delete points");
  EXPECT_EQ(editor.statusBar().getEditModeInfo(), "DELETE");
  editor.press(60, 22);
  timeline.stepRecorded();
  editor.move(70, 35);
  editor.move(80, 48);
  timeline.stepRecorded();
  editor.move(70, 65);
  editor.move(60, 78);
  editor.release(60, 78);
  EXPECT_EQ(itemPixels(pentagon), Pixels({{20, 20}, {60, 80}, {20, 80}}));
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.asked.back().title, "Warning");
  EXPECT_TRUE(timeline.undoAndRedoAll());
  editor.key(Qt::Key_Escape);

  ASSERT_TRUE(editor.show(edited.slice()));
  struct Case {
    ModelItem* item;
    QPoint press;
    const char* text;
  };
  const Case cases[] = {
      {square, {60, 20}, nullptr},
      {square,
       {60, 60},
       "You cannot remove any vertex from this contour.\n\n"
       "Reason: cannot make a closed contour with less than 3 vertices."},
      {&line,
       {100, 120},
       "You cannot remove any vertex from this contour.\n\n"
       "Reason: cannot make an open contour with less than 2 vertices."},
      {&dots, {150, 150}, "You cannot remove this vertex.\n\nReason: it is the last one."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->getModel()->getName());
    const int before = c.item->getSize();
    const std::size_t boxes = prompter.askedOf("message").size();
    editItem(*c.item);
    chooseMode("Delete points");
    editor.click(c.press.x(), c.press.y());
    if (c.text == nullptr) {
      EXPECT_EQ(c.item->getSize(), before - 1);
    } else {
      EXPECT_EQ(c.item->getSize(), before);
      ASSERT_EQ(prompter.askedOf("message").size(), boxes + 1);
      EXPECT_EQ(prompter.asked.back().text, c.text);
    }
    editor.key(Qt::Key_Escape);
  }
}

// The tool edits the item that had the selection, also where a vertex of
// another item is nearer.
TEST_F(VertexEditing, OnlyTheSelectedItemIsEdited) {
  editItem(*square);
  // (62, 22): 2.8 from the square's (60, 20), 2.8 from the neighbour's
  // (64, 24); the square's vertex goes.
  editor.drag({{63, 23}, {70, 10}});
  EXPECT_EQ(itemPixels(*square)[1], std::make_pair(70, 10));
  EXPECT_EQ(itemPixels(*neighbour), Pixels({{64, 24}, {120, 24}, {120, 80}}));
  editor.drag({{120, 80}, {130, 90}});
  EXPECT_EQ(itemPixels(*neighbour), Pixels({{64, 24}, {120, 24}, {120, 80}}));
}

// Ending the tool in the middle of a drag records the drag as it stands;
// undo puts the vertex back where the press found it.
TEST_F(VertexEditing, EndingInTheMiddleOfADragRecordsIt) {
  UndoTimeline& timeline = edited.startTimeline();
  editItem(*square);
  editor.press(20, 60);
  editor.move(30, 90);
  editor.key(Qt::Key_Escape);
  EXPECT_FALSE(edition().isActive());
  timeline.stepRecorded();
  editor.release(30, 90);
  EXPECT_EQ(itemPixels(*square)[3], std::make_pair(30, 90));
  EXPECT_TRUE(timeline.undoAndRedoAll());
  history().undo();
  EXPECT_EQ(itemPixels(*square)[3], std::make_pair(20, 60));
}

// Shortcuts reach the editor's commands before any tool sees the key: the
// lock of the running tool must keep Delete from deleting the item edited.
TEST_F(VertexEditing, TheDeleteKeyDuringEditionDeletesNothing) {
  square->getSelection().set(true);
  editItem(*square);
  square->getSelection().set(true);
  editor.key(Qt::Key_Delete);
  EXPECT_EQ(edited.contours->getNumItems(), 2);
  EXPECT_EQ(square->getSlice(), &edited.slice());
  EXPECT_EQ(edited.slice().getItem(0), square);
  EXPECT_FALSE(history().isUndoable());
}

// Closing the editor in the middle of a drag ends the tool: the drag is
// recorded, no cursor stays pushed and no tool goes while it runs.
TEST_F(VertexEditing, ClosingTheEditorInTheMiddleOfADragEndsTheTool) {
  editItem(*square);
  editor.press(60, 20);
  editor.move(70, 10);
  const CoutCapture errors(std::cerr);
  editor.close();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(errors.text(), "");
  ASSERT_TRUE(history().isUndoable());
  history().undo();
  EXPECT_EQ(itemPixels(*square)[1], std::make_pair(60, 20));
  // QTest still holds the button down; let it go on another widget.
  QWidget elsewhere;
  QTest::mouseRelease(&elsewhere, Qt::LeftButton);
}

}  // namespace
