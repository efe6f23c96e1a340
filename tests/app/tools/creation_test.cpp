// The drawing tool driven through the editor's real canvas: items drawn by
// clicks, drags, pen and keys, stored as one undo step each (or refused,
// or dropped), points joining a buddy item, automatic decimation, and the
// drawing's cursor, label and lock given back however it ends.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <iostream>

#include "app/core/vdxpreferences.h"
#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorcreationdelegate.h"
#include "stack/stackreader.h"
#include "support/coutcapture.h"
#include "support/editedstack.h"
#include "support/menupathprompter.h"
#include "support/sliceeditordriver.h"
#include "support/stackfile.h"

namespace {

// Automatic decimation on for the length of a scope.
class AutoDecimation {
 public:
  AutoDecimation() : before_(VDXPreferences::autoDecimationEnabled()) {
    VDXPreferences::enableAutoDecimation(true);
  }
  ~AutoDecimation() { VDXPreferences::enableAutoDecimation(before_); }

 private:
  bool before_;
};

class Drawing : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(editor.show(edited.slice())); }

  VDXSliceEditWidgetMediatorCreationDelegate& creation() {
    return editor.tool<VDXSliceEditWidgetMediatorCreationDelegate>();
  }
  // Starts a drawing for the fixture's model of that name, as its entry in
  // "Manual" does.
  void start(const std::string& model) {
    creation().activate(*edited.stack.getModel(edited.stack.findModel(model)));
  }
  void clickAll(const Pixels& pixels) {
    for (const auto& [x, y] : pixels) editor.click(x, y);
  }
  int itemsOn(int section = 0) { return edited.slice(section).getNumItems(); }
  ModelItem& lastItem() { return *edited.slice().getItem(itemsOn() - 1); }
  // The tool has ended: no cursor of its own, "READY", lock given back.
  void expectEnded(const QSignalSpy& locks) {
    EXPECT_FALSE(creation().isActive());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(editor.statusBar().getEditModeInfo(), "READY");
    ASSERT_FALSE(locks.isEmpty());
    EXPECT_FALSE(locks.last().at(0).toBool());
    EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
  }

  EditedStack edited;
  SliceEditorDriver editor{sliceEditToolMaker({})};
};

TEST_F(Drawing, ClicksAndReturnStoreAContourCounterClockwiseWhicheverWayItWasDrawn) {
  // Counter-clockwise in (x, y) with y down: a positive shoelace sum. A
  // clockwise drawing is stored in the reverse order.
  const Pixels counterClockwise = {{20, 20}, {80, 20}, {50, 70}};
  const Pixels clockwise = {{20, 20}, {50, 70}, {80, 20}};
  const struct {
    Pixels drawn;
    Pixels stored;
  } cases[] = {{counterClockwise, counterClockwise}, {clockwise, {{80, 20}, {50, 70}, {20, 20}}}};
  UndoTimeline& timeline = edited.startTimeline();
  for (const auto& c : cases) {
    QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
    const int before = itemsOn();
    start("contours");
    ASSERT_TRUE(creation().isActive());
    EXPECT_EQ(editor.statusBar().getEditModeInfo(), "CREATE");
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    ASSERT_EQ(locks.size(), 1);
    EXPECT_TRUE(locks[0][0].toBool());
    clickAll(c.drawn);
    ASSERT_NE(editor.canvas().getExtraItem(), nullptr);
    EXPECT_EQ(itemPixels(*editor.canvas().getExtraItem()), c.drawn) << "shown as drawn";
    EXPECT_EQ(itemsOn(), before) << "not stored before Return";
    editor.key(Qt::Key_Return);
    expectEnded(locks);
    timeline.stepRecorded();
    ModelItem& stored = lastItem();
    EXPECT_EQ(stored.getModel(), edited.contours);
    EXPECT_FALSE(stored.isClockwise());
    EXPECT_EQ(itemPixels(stored), c.stored);
    EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Item creation");
  }
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// The base's activation, which no command uses, starts no drawing: the
// tool takes the canvas's events and adds nothing, and applying or
// cancelling ends it with nothing stored.
TEST_F(Drawing, TheBasesActivationDrawsNothingAndApplyOrCancelEndIt) {
  for (const bool apply : {true, false}) {
    SCOPED_TRACE(apply ? "applied" : "cancelled");
    creation().activate();
    ASSERT_TRUE(creation().isActive());
    editor.click(20, 20);
    editor.key(Qt::Key_Backspace);
    EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
    EXPECT_EQ(creation().drawing(), nullptr);
    if (apply)
      creation().apply();
    else
      creation().cancel();
    EXPECT_FALSE(creation().isActive());
    EXPECT_EQ(itemsOn(), 0);
    EXPECT_FALSE(edited.stack.history()->isUndoable());
  }
}

TEST_F(Drawing, ALineKeepsTheOrderDrawnAndPointsComeOnePerPress) {
  start("lines");
  clickAll({{60, 10}, {10, 10}, {30, 50}});
  editor.key(Qt::Key_Return);
  ASSERT_EQ(itemsOn(), 1);
  EXPECT_EQ(itemPixels(lastItem()), Pixels({{60, 10}, {10, 10}, {30, 50}}));

  // Dragging draws a contour vertex by vertex, but not points.
  start("contours");
  editor.drag({{10, 100}, {40, 100}, {40, 100}, {40, 130}});
  editor.key(Qt::Key_Return);
  ASSERT_EQ(itemsOn(), 2);
  EXPECT_EQ(itemPixels(lastItem()), Pixels({{10, 100}, {40, 100}, {40, 130}}));
  start("points");
  editor.drag({{100, 100}, {110, 100}, {120, 100}});
  editor.click(150, 150);
  editor.key(Qt::Key_Return);
  ASSERT_EQ(itemsOn(), 3);
  EXPECT_EQ(itemPixels(lastItem()), Pixels({{100, 100}, {150, 150}}));
}

TEST_F(Drawing, TooFewVerticesAreRefusedWithTheBoxAndNothingIsStored) {
  struct Case {
    const char* model;
    Pixels clicks;
    const char* warning;  // null: stored
  };
  const Case cases[] = {
      {"contours",
       {{10, 10}, {50, 10}},
       "Cannot create a closed contour with less than 3 points.\n\nCreation canceled."},
      {"lines",
       {{10, 10}},
       "Cannot create an open contour with less than 2 points.\n\nCreation canceled."},
      {"points", {{10, 10}}, nullptr},
      {"contours", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + std::string(" with ") + std::to_string(c.clicks.size()));
    ScriptedPrompter prompter;
    QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
    const int before = itemsOn();
    const bool undoable = edited.stack.history()->isUndoable();
    start(c.model);
    clickAll(c.clicks);
    editor.key(Qt::Key_Return);
    expectEnded(locks);
    if (c.warning != nullptr) {
      ASSERT_EQ(prompter.askedOf("message").size(), 1u);
      EXPECT_EQ(prompter.asked[0].title, "User error");
      EXPECT_EQ(prompter.asked[0].text, c.warning);
      EXPECT_EQ(itemsOn(), before);
      EXPECT_EQ(edited.stack.history()->isUndoable(), undoable);
    } else {
      EXPECT_TRUE(prompter.asked.empty());
      EXPECT_EQ(itemsOn(), before + static_cast<int>(!c.clicks.empty()));
    }
  }
}

TEST_F(Drawing, TheLastVertexIsNeverRepeatedAndADoubleClickStores) {
  start("contours");
  clickAll({{10, 10}, {10, 10}, {60, 10}});
  ASSERT_EQ(editor.canvas().getExtraItem()->getSize(), 2);
  // Press, release, double click at a new pixel: one vertex, then stored.
  editor.doubleClick(30, 60);
  ASSERT_EQ(itemsOn(), 1);
  EXPECT_EQ(itemPixels(lastItem()), Pixels({{10, 10}, {60, 10}, {30, 60}}));
  EXPECT_FALSE(creation().isActive());
}

TEST_F(Drawing, BackspaceTakesVerticesBackAndEndsTheDrawingWithTheLast) {
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  start("lines");
  editor.key(Qt::Key_Backspace);
  EXPECT_TRUE(creation().isActive()) << "nothing to take back";
  clickAll({{10, 10}, {20, 10}});
  editor.key(Qt::Key_Backspace);
  ASSERT_TRUE(creation().isActive());
  EXPECT_EQ(itemPixels(*editor.canvas().getExtraItem()), Pixels({{10, 10}}));
  editor.key(Qt::Key_Backspace);
  expectEnded(locks);
  EXPECT_EQ(itemsOn(), 0);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

TEST_F(Drawing, ARightPressOrEscapeDropsTheDrawing) {
  for (const bool escape : {false, true}) {
    QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
    start("contours");
    clickAll({{10, 10}, {60, 10}, {30, 60}});
    if (escape)
      editor.key(Qt::Key_Escape);
    else
      editor.press(100, 100, Qt::RightButton);
    expectEnded(locks);
    EXPECT_EQ(itemsOn(), 0);
    if (!escape) editor.release(100, 100, Qt::RightButton);
  }
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

TEST_F(Drawing, APenAbovePressureOneQuarterDrawsAndEveryTabletEventIsTaken) {
  start("contours");
  struct Case {
    QEvent::Type type;
    int x;
    double pressure;
    QPointingDevice::PointerType pointer;
    int vertices;  // after the event
  };
  const auto pen = QPointingDevice::PointerType::Pen;
  const auto eraser = QPointingDevice::PointerType::Eraser;
  const Case cases[] = {
      {QEvent::TabletPress, 10, 0.25, pen, 0},  {QEvent::TabletPress, 10, 0.26, pen, 1},
      {QEvent::TabletMove, 20, 0.26, pen, 2},   {QEvent::TabletMove, 30, 0.25, pen, 2},
      {QEvent::TabletMove, 40, 0.9, eraser, 2}, {QEvent::TabletPress, 50, 0.9, eraser, 2},
      {QEvent::TabletRelease, 50, 0.0, pen, 2}, {QEvent::TabletMove, 60, 1.0, pen, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("x " + std::to_string(c.x));
    EXPECT_TRUE(editor.tablet(c.type, c.x, 40, c.pressure, c.pointer));
    EXPECT_EQ(editor.canvas().getExtraItem()->getSize(), c.vertices);
  }
  editor.key(Qt::Key_Return);
  ASSERT_EQ(itemsOn(), 1);
  EXPECT_EQ(itemPixels(lastItem()), Pixels({{10, 40}, {20, 40}, {60, 40}}));
}

TEST_F(Drawing, XAddsThePixelUnderTheMouseCursorAndPositionsOffTheImageAddNothing) {
  ScriptedPrompter prompter;
  start("points");
  prompter.cursor = editor.canvas().mapToGlobal(editor.at(33, 44));
  editor.key(Qt::Key_X);
  // At zoom 0.5 the 200 x 200 image covers the top-left quarter of the
  // canvas.
  editor.setZoom(0.5f);
  QTest::mouseClick(&editor.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
  EXPECT_EQ(editor.canvas().getExtraItem()->getSize(), 1);
  editor.key(Qt::Key_Return);
  EXPECT_EQ(itemPixels(lastItem()), Pixels({{33, 44}}));
}

TEST_F(Drawing, NothingIsAddedWhileTheImageIsLoading) {
  start("points");
  Image* const image = &editor.canvas().getImageProxy().getImage();
  editor.canvas().getImageProxy().clearImage();
  QTest::mouseClick(&editor.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(editor.canvas().getExtraItem()->getSize(), 0);
  editor.canvas().getImageProxy().setImage(*image);
  editor.click(20, 20);
  EXPECT_EQ(editor.canvas().getExtraItem()->getSize(), 1);
  creation().cancel();
}

TEST_F(Drawing, WhileDrawingReleasesKeysAndTheContextMenuAreTaken) {
  ScriptedPrompter prompter;
  start("lines");
  EXPECT_TRUE(editor.contextMenu(50, 50));
  EXPECT_TRUE(prompter.askedOf("menu").empty()) << "the editor's menu must not open";
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  EXPECT_TRUE(creation().process(&release));
  QMouseEvent middle(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::MiddleButton,
                     Qt::MiddleButton, Qt::NoModifier);
  EXPECT_TRUE(creation().process(&middle));
  EXPECT_EQ(editor.canvas().getExtraItem()->getSize(), 0);
  creation().cancel();
  // Inactive, the tool lets them pass.
  EXPECT_FALSE(creation().process(&release));
}

TEST_F(Drawing, PointsJoinAnItemOfTheModelWithTheSameAttributesOnTheSection) {
  ModelItem& own = addItem(*edited.points, edited.slice(), Pixels{{5, 5}});
  ModelItemProperties red;
  red.setColor(Vector<int>{255, 0, 0});
  own.setProperties(red);
  ModelItem& buddy = addItem(*edited.points, edited.slice(), Pixels{{7, 7}});
  addItem(*edited.points, edited.slice(1), Pixels{{9, 9}});
  UndoTimeline& timeline = edited.startTimeline();
  start("points");
  clickAll({{50, 50}, {60, 60}});
  editor.key(Qt::Key_Return);
  timeline.stepRecorded();
  EXPECT_EQ(itemsOn(), 2) << "no new item";
  EXPECT_EQ(itemPixels(buddy), Pixels({{7, 7}, {50, 50}, {60, 60}}));
  EXPECT_EQ(itemPixels(own), Pixels({{5, 5}}));
  EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Append points to item");
  EXPECT_TRUE(timeline.undoAndRedoAll());
  edited.stack.history()->undo();
  EXPECT_EQ(itemPixels(buddy), Pixels({{7, 7}}));
}

// With automatic decimation, drawn contours and lines lose their collinear
// vertices: a contour as a closed curve (its first vertex stays), a line
// as an open one (both ends stay, and so does every vertex where it turns
// back); what would fall below the geometry's minimum is stored as drawn.
TEST_F(Drawing, AutomaticDecimationKeepsCornersAndEnds) {
  const AutoDecimation on;
  struct Case {
    const char* name;
    const char* model;
    Pixels drawn;
    Pixels stored;
  };
  const Case cases[] = {
      {"rectangle from a corner",
       "contours",
       {{10, 10}, {50, 10}, {90, 10}, {90, 40}, {90, 70}, {50, 70}, {10, 70}},
       {{10, 10}, {90, 10}, {90, 70}, {10, 70}}},
      {"a rectangle drawn clockwise",
       "contours",
       {{10, 10}, {10, 40}, {10, 70}, {50, 70}, {90, 70}, {90, 40}, {90, 10}},
       {{90, 10}, {90, 70}, {10, 70}, {10, 10}}},
      {"rectangle from the middle of a side",
       "contours",
       {{50, 10}, {90, 10}, {90, 70}, {50, 70}, {10, 70}, {10, 10}, {30, 10}},
       {{50, 10}, {90, 10}, {90, 70}, {10, 70}, {10, 10}}},
      {"contour on one line",
       "contours",
       {{10, 10}, {20, 10}, {30, 10}},
       {{10, 10}, {20, 10}, {30, 10}}},
      {"straight line", "lines", {{5, 5}, {10, 5}, {15, 5}}, {{5, 5}, {15, 5}}},
      {"line ending on the line through its first vertex",
       "lines",
       {{5, 5}, {15, 15}, {25, 5}, {15, 5}},
       {{5, 5}, {15, 15}, {25, 5}, {15, 5}}},
      {"line out and back",
       "lines",
       {{20, 20}, {60, 20}, {20, 20}},
       {{20, 20}, {60, 20}, {20, 20}}},
      {"line out past a vertex and back",
       "lines",
       {{20, 20}, {60, 20}, {100, 20}, {20, 20}},
       {{20, 20}, {100, 20}, {20, 20}}},
      {"line with a spur",
       "lines",
       {{20, 100}, {60, 100}, {100, 100}, {60, 100}, {60, 140}},
       {{20, 100}, {100, 100}, {60, 100}, {60, 140}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.model);
    clickAll(c.drawn);
    editor.key(Qt::Key_Return);
    EXPECT_EQ(itemPixels(lastItem()), c.stored);
  }
}

// Models of one name each have an entry of their own in "Manual", in the
// stack's order, also on either side of the split into pages of 500: the
// triangle drawn through an entry goes to that entry's model.
TEST_F(Drawing, EachModelOfARepeatedNameIsDrawnIntoThroughItsOwnEntry) {
  Model& first = appendModel(edited.stack, MPrimitive::Polygon, "zz");
  Model& second = appendModel(edited.stack, MPrimitive::Polygon, "zz");
  const Pixels toFirst = {{20, 20}, {80, 20}, {50, 70}};
  const Pixels toSecond = {{110, 20}, {170, 20}, {140, 70}};
  struct Case {
    const char* name;
    int fillers;  // models named before "zz", so that the second "zz" starts a page
    MenuPath first, second;
  };
  const Case cases[] = {
      {"one menu", 0, {"Draw/Manual/zz", 0}, {"Draw/Manual/zz", 1}},
      // contours, 496 fillers, lines, points and the first "zz" fill the
      // first page.
      {"two pages", 496, {"Draw/Manual/contours \u2013 zz/zz"}, {"Draw/Manual/zz/zz"}},
  };
  MenuPathPrompter prompter;
  const auto drawThrough = [&](const MenuPath& path, const Pixels& triangle) {
    prompter.menuPaths = {path};
    ASSERT_TRUE(editor.contextMenu(100, 150));
    ASSERT_TRUE(creation().isActive()) << path.texts.toStdString();
    clickAll(triangle);
    editor.key(Qt::Key_Return);
  };
  int drawn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 0; k < c.fillers; ++k)
      appendModel(edited.stack, MPrimitive::Polygon, QString::asprintf("f%03d", k).toStdString());
    // The lower entry first: a drawing that went to the first model of the
    // name would leave the second without it.
    drawThrough(c.second, toSecond);
    drawThrough(c.first, toFirst);
    ++drawn;
    ASSERT_EQ(first.getNumItems(), drawn);
    ASSERT_EQ(second.getNumItems(), drawn);
    EXPECT_EQ(itemPixels(*first.getItem(drawn - 1)), toFirst);
    EXPECT_EQ(itemPixels(*second.getItem(drawn - 1)), toSecond);
  }
  EXPECT_TRUE(prompter.askedOf("message").empty());
}

// A model whose name is not valid UTF-8 (Latin-1 from another system) is
// drawn into through its entry, which shows a replacement character, and
// the file saved then names it with its own bytes.
TEST_F(Drawing, AModelWhoseNameIsNotUtf8IsDrawnIntoAndSavedUnderItsOwnBytes) {
  const std::string latin1 = "zz \xe4";
  Model& model = appendModel(edited.stack, MPrimitive::Polygon, latin1);
  const Pixels triangle = {{20, 20}, {80, 20}, {50, 70}};
  MenuPathPrompter prompter;
  prompter.menuPaths = {"Draw/Manual/zz \uFFFD"};
  ASSERT_TRUE(editor.contextMenu(100, 150));
  ASSERT_TRUE(creation().isActive());
  clickAll(triangle);
  editor.key(Qt::Key_Return);
  ASSERT_EQ(model.getNumItems(), 1);
  EXPECT_EQ(itemPixels(*model.getItem(0)), triangle);

  const std::string saved = edited.path("saved.sdf");
  EXPECT_NE(stackFileText(edited.stack, saved).find("\"" + latin1 + "\""), std::string::npos);
  Stack read;
  StackReader().read(read, saved);
  const int found = read.findModel(latin1);
  ASSERT_GE(found, 0);
  ASSERT_EQ(read.getModel(found)->getNumItems(), 1);
  EXPECT_EQ(itemPixels(*read.getModel(found)->getItem(0)), triangle);
}

// Closing the editor in the middle of a drawing drops it: nothing is
// stored, no cursor stays pushed and no tool goes while it runs.
TEST_F(Drawing, ClosingTheEditorWhileDrawingDropsTheDrawing) {
  start("contours");
  clickAll({{10, 10}, {60, 10}, {30, 60}});
  const CoutCapture errors(std::cerr);
  editor.close();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(itemsOn(), 0);
  EXPECT_EQ(errors.text(), "");
}

}  // namespace
