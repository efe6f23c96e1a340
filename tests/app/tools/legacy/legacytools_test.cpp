// The software-painted editor's tools driven with mouse and key events on
// the real canvas: selection and its end, the tool lifetime, drawing from
// the context menu, deletion minimums and vertex edition, each edit one
// undo step that undo and redo give back exactly.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxslicecanvastoolmaker.h"
#include "app/views/vdxsliceeditcanvas.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "support/discimage.h"
#include "support/editedstack.h"
#include "support/menupathprompter.h"
#include "support/qtprinting.h"
#include "support/whileaskedprompter.h"

namespace {

// Also keeps, for the last menu shown, whether each entry was enabled, by
// its path through the submenus ("Edit/Run snake").
class LegacyMenuPrompter : public WhileAskedPrompter<MenuPathPrompter> {
 public:
  std::map<QString, bool> entries;

  QAction* exec(QMenu& menu, const QPoint& at) override {
    entries.clear();
    record(menu, QString());
    return MenuPathPrompter::exec(menu, at);
  }

 private:
  void record(const QMenu& menu, const QString& prefix) {
    for (QAction* const action : menu.actions()) {
      const QString path = prefix + action->text();
      entries[path] = action->isEnabled();
      if (action->menu() != nullptr) record(*action->menu(), path + '/');
    }
  }
};

class LegacyTools : public testing::Test {
 public:
  void SetUp() override {
    square = &addItem(*edited.contours, edited.slice(),
                      Pixels{{20, 20}, {80, 20}, {80, 60}, {20, 60}});
    canvas.setTools(sliceCanvasTools(nullptr, nullptr));
    const QRect contents = canvas.contentsRect();
    canvas.resize(200 + canvas.width() - contents.width(),
                  100 + canvas.height() - contents.height());
    canvas.setSlice(edited.slice());
    canvas.show();
    ASSERT_EQ(canvas.displayRect().size(), QSize(200, 100));
  }

  // The widget position over world pixel (x, y) at 1:1.
  QPoint at(int x, int y) const { return canvas.contentsRect().topLeft() + QPoint(x, y); }
  void click(int x, int y) { QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, at(x, y)); }
  // Lets ended tools go.
  static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  void rightClickMenu(const MenuPath& path) {
    prompter.menuPaths.push_back(path);
    showMenu();
  }
  // The pointer moves to world pixel (x, y) with these buttons held (the
  // test's own mouseMove tells no buttons).
  void moveTo(int x, int y, Qt::MouseButtons held) {
    QMouseEvent move(QEvent::MouseMove, at(x, y), canvas.mapToGlobal(at(x, y)), Qt::NoButton, held,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
  }
  // The thresholding rectangle: a click at one corner, a move to the other
  // and a click there.
  void clickRectangle(int x0, int y0, int x1, int y1) {
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at(x0, y0));
    moveTo(x1, y1, Qt::NoButton);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at(x1, y1));
  }
  // The section shows a dark 41 x 41 square centred on (100, 50).
  void showDarkSquare() {
    DiscPicture picture;
    picture.height = 100;
    picture.centreY = 50;
    picture.radius = 20;
    picture.square = true;
    edited.slice().setImageSource(discImageSource(edited.path("square.tif"), picture));
    canvas.applyCanvasModeChange();
  }
  // A right click whose menu is dismissed.
  void showMenu() {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at(100, 90), canvas.mapToGlobal(at(100, 90)));
    QCoreApplication::sendEvent(&canvas, &event);
  }

  LegacyMenuPrompter prompter;
  EditedStack edited{200, 100, 2};
  ModelItem* square = nullptr;
  VDXSliceEditCanvas canvas;
};

// A click selects the whole contour through a selection tool made for it,
// which ends on the release; a key press makes another one, which clears
// the selection on Escape and ends too (deleted later, ASan clean), also
// on a key it ignores. Nothing is recorded.
TEST_F(LegacyTools, SelectionToolsComeAndGoWithTheirEvents) {
  click(50, 22);
  EXPECT_TRUE(square->getSelection().isComplete());
  EXPECT_EQ(canvas.currentTool(), nullptr);
  settle();
  QTest::keyClick(&canvas, Qt::Key_Escape);
  EXPECT_TRUE(square->getSelection().isEmpty());
  EXPECT_EQ(canvas.currentTool(), nullptr);
  QTest::keyClick(&canvas, Qt::Key_B);
  EXPECT_EQ(canvas.currentTool(), nullptr);
  settle();
  QTest::keyClick(&canvas, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(square->getSelection().isComplete());
  settle();
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

// The context menu offers what the selection allows: "Create" only without
// a selection, "Edit" over the items of a single item, its "Properties..."
// and "Edit points" for a whole contour or line, "Run snake" only for a
// whole closed contour (the snake treats its contour as closed).
TEST_F(LegacyTools, TheMenuOffersWhatTheSelectionAllows) {
  ModelItem& line = addItem(*edited.lines, edited.slice(), Pixels{{120, 20}, {180, 80}});
  struct Case {
    const char* name;
    std::function<void()> select;
    std::map<QString, bool> expected;
  };
  const Case cases[] = {
      {"nothing", [] {}, {{"Create", true}, {"Edit", false}, {"Delete", false}}},
      {"the whole contour",
       [&] { square->getSelection().set(true); },
       {{"Create", false},
        {"Edit", true},
        {"Edit/Properties...", true},
        {"Edit/Edit points", true},
        {"Edit/Run snake", true},
        {"Delete", true}}},
      {"the whole line",
       [&] { line.getSelection().set(true); },
       {{"Edit", true},
        {"Edit/Properties...", true},
        {"Edit/Edit points", true},
        {"Edit/Run snake", false}}},
      {"part of the contour",
       [&] { square->getSelection().set(true, 0, false); },
       {{"Edit", true},
        {"Edit/Properties...", false},
        {"Edit/Edit points", false},
        {"Edit/Run snake", false}}},
      {"two items",
       [&] {
         square->getSelection().set(true);
         line.getSelection().set(true);
       },
       {{"Create", false}, {"Edit", false}, {"Delete", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    square->getSelection().set(false);
    line.getSelection().set(false);
    c.select();
    showMenu();
    for (const auto& [path, enabled] : c.expected) {
      ASSERT_EQ(prompter.entries.count(path), 1u) << path.toStdString();
      EXPECT_EQ(prompter.entries.at(path), enabled) << path.toStdString();
    }
  }
  EXPECT_EQ(canvas.currentTool(), nullptr);
}

// Without a section a key press, a left press and a right click start
// nothing and show no menu.
TEST_F(LegacyTools, ACanvasWithoutASectionStartsNothing) {
  VDXSliceEditCanvas empty;
  empty.setTools(sliceCanvasTools(nullptr, nullptr));
  empty.resize(100, 100);
  empty.show();
  QTest::keyClick(&empty, Qt::Key_A, Qt::ControlModifier);
  QTest::mousePress(&empty, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_EQ(empty.currentTool(), nullptr);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50),
                          empty.mapToGlobal(QPoint(50, 50)));
  QCoreApplication::sendEvent(&empty, &event);
  EXPECT_TRUE(prompter.askedOf("menu").empty());
  EXPECT_EQ(empty.currentTool(), nullptr);
}

// "Create" > "Manual" starts the drawing tool, which locks the canvas;
// activating another tool meanwhile starts nothing. Four clicks and Return
// store a counter-clockwise contour as one step; undo and redo give back
// the stack files exactly.
TEST_F(LegacyTools, DrawingFromTheMenuIsOneExactStep) {
  UndoTimeline& timeline = edited.startTimeline();
  rightClickMenu(QStringLiteral("Create/Manual/contours"));
  VDXSliceCanvasDelegate* const drawing = canvas.currentTool();
  ASSERT_NE(drawing, nullptr);
  EXPECT_TRUE(canvas.isLocked());
  canvas.activateThresholdingDelegate(*edited.contours);
  EXPECT_EQ(canvas.currentTool(), drawing) << "a second tool is not started";
  for (const auto& [x, y] : Pixels{{120, 20}, {120, 80}, {180, 80}, {180, 20}}) click(x, y);
  QTest::keyClick(&canvas, Qt::Key_Return);
  EXPECT_EQ(canvas.currentTool(), nullptr);
  settle();
  EXPECT_FALSE(canvas.isLocked()) << "an ended tool unlocks as it goes";
  ASSERT_EQ(edited.slice().getNumItems(), 2);
  const ModelItem& drawn = *edited.slice().getItem(1);
  EXPECT_EQ(drawn.getSize(), 4);
  EXPECT_FALSE(drawn.isClockwise());
  timeline.stepRecorded();
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// Each entry of the model menus acts on its own model: "Manual" draws into
// one of two models of one name, or into one whose name is not valid UTF-8
// (its entry shows a replacement character); "Select" selects the items
// of its own model, "Convert" converts into its own model.
TEST_F(LegacyTools, EachModelEntryActsOnItsOwnModel) {
  Model& first = appendModel(edited.stack, MPrimitive::Polygon, "zz");
  Model& second = appendModel(edited.stack, MPrimitive::Polygon, "zz");
  Model& latin1 = appendModel(edited.stack, MPrimitive::Polygon, "zz \xe4");
  const struct {
    const char* name;
    MenuPath entry;
    Model* model;
    Pixels drawn;
  } cases[] = {
      {"the second of a name", {"Create/Manual/zz", 1}, &second, {{120, 20}, {180, 20}, {150, 50}}},
      {"the first of a name", {"Create/Manual/zz", 0}, &first, {{120, 60}, {180, 60}, {150, 90}}},
      {"a name not in UTF-8",
       {"Create/Manual/zz \uFFFD"},
       &latin1,
       {{90, 65}, {110, 65}, {100, 80}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rightClickMenu(c.entry);
    ASSERT_NE(canvas.currentTool(), nullptr);
    for (const auto& [x, y] : c.drawn) click(x, y);
    QTest::keyClick(&canvas, Qt::Key_Return);
    settle();
    ASSERT_EQ(c.model->getNumItems(), 1);
    EXPECT_EQ(itemPixels(*c.model->getItem(0)), c.drawn);
  }

  rightClickMenu({"Select/zz", 1});
  EXPECT_TRUE(second.getItem(0)->getSelection().isComplete());
  EXPECT_TRUE(first.getItem(0)->getSelection().isEmpty());
  rightClickMenu({"Convert/zz", 0});
  EXPECT_EQ(first.getNumItems(), 2);
  EXPECT_EQ(second.getNumItems(), 0);
  EXPECT_TRUE(prompter.askedOf("message").empty());
}

// A line of one vertex is refused with its box and nothing stored.
TEST_F(LegacyTools, ShortDrawingIsRefused) {
  rightClickMenu(QStringLiteral("Create/Manual/lines"));
  click(120, 50);
  QTest::keyClick(&canvas, Qt::Key_Return);
  settle();
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].text,
            "Cannot create an open contour with less than 2 points.\n\nOperation canceled.");
  EXPECT_EQ(edited.slice().getNumItems(), 1);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

// Deleting 2 of a square's 4 vertices would leave 2: the warning names the
// model and the square keeps its vertices; deleting it whole is one step.
TEST_F(LegacyTools, DeletionKeepsTheGeometrysMinimum) {
  UndoTimeline& timeline = edited.startTimeline();
  square->getSelection().set(true, 0, false);
  square->getSelection().set(true, 1, false);
  QTest::keyClick(&canvas, Qt::Key_Delete);
  settle();
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_TRUE(prompter.askedOf("message")[0].text.startsWith("contours:"));
  EXPECT_EQ(square->getSize(), 4);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  square->getSelection().set(true);
  rightClickMenu(QStringLiteral("Delete"));
  EXPECT_EQ(edited.slice().getNumItems(), 0);
  timeline.stepRecorded();
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// "Edit points" starts without a mode (a press does nothing); after "Move
// points" a drag moves the vertex as one step, Escape ends the tool.
TEST_F(LegacyTools, VertexEditionMovesAfterAModeIsChosen) {
  UndoTimeline& timeline = edited.startTimeline();
  square->getSelection().set(true);
  rightClickMenu(QStringLiteral("Edit/Edit points"));
  ASSERT_NE(canvas.currentTool(), nullptr);
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at(80, 20));
  QTest::mouseMove(&canvas, at(90, 10));
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, at(90, 10));
  EXPECT_EQ(itemPixels(*square)[1], std::make_pair(80, 20));
  rightClickMenu(QStringLiteral("Move points"));
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at(82, 22));
  moveTo(90, 10, Qt::LeftButton);
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, at(90, 10));
  EXPECT_EQ(itemPixels(*square)[1], std::make_pair(90, 10));
  timeline.stepRecorded();
  QTest::keyClick(&canvas, Qt::Key_Escape);
  EXPECT_EQ(canvas.currentTool(), nullptr);
  settle();
  EXPECT_FALSE(canvas.isLocked());
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// A band dragged up and left keeps both corners: released exactly on the
// square's top-left vertex, it takes in all four.
TEST_F(LegacyTools, ASelectionBandDraggedUpAndLeftKeepsBothCorners) {
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at(100, 90));
  ASSERT_TRUE(square->getSelection().isEmpty()) << "the press is far from the square";
  moveTo(20, 20, Qt::LeftButton);
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, at(20, 20));
  settle();
  EXPECT_TRUE(square->getSelection().isComplete());
}

// A tool under way while another window deletes what it holds: the model
// of a drawing or of a thresholding (the model dialog), the item of a
// vertex edition in the middle of a drag (the filter). The tool ends at
// once and goes, unlocking the canvas; nothing is recorded, and later
// paints, clicks and keys reach nothing freed.
struct LegacyDeletionCase {
  const char* name;
  const char* menu;
  std::function<void(LegacyTools&)> work;
  std::function<void(LegacyTools&)> remove;
};

class LegacyToolsFollowDeletion : public LegacyTools,
                                  public testing::WithParamInterface<LegacyDeletionCase> {};

TEST_P(LegacyToolsFollowDeletion, TheToolEndsAndNothingFreedIsReachedAfter) {
  const LegacyDeletionCase& c = GetParam();
  if (std::string(c.menu) == "Edit/Edit points") square->getSelection().set(true);
  rightClickMenu(QString::fromLatin1(c.menu));
  ASSERT_NE(canvas.currentTool(), nullptr);
  c.work(*this);
  c.remove(*this);
  edited.stack.history()->clear();
  EXPECT_EQ(canvas.currentTool(), nullptr);
  settle();
  EXPECT_FALSE(canvas.isLocked());
  static_cast<void>(canvas.grab());
  click(150, 50);
  click(160, 60);
  QTest::keyClick(&canvas, Qt::Key_Return);
  settle();
  static_cast<void>(canvas.grab());
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  EXPECT_TRUE(prompter.askedOf("message").empty());
}

void discardContours(LegacyTools& t) { t.edited.stack.discardModel(*t.edited.contours); }

INSTANTIATE_TEST_SUITE_P(
    Tools, LegacyToolsFollowDeletion,
    testing::Values(
        LegacyDeletionCase{"DrawingLosesItsModel", "Create/Manual/contours",
                           [](LegacyTools& t) {
                             t.click(120, 20);
                             t.click(120, 80);
                           },
                           discardContours},
        LegacyDeletionCase{"ThresholdingLosesItsModel", "Create/Automatic/contours",
                           [](LegacyTools& t) {
                             QTest::mousePress(&t.canvas, Qt::LeftButton, Qt::NoModifier,
                                               t.at(70, 40));
                           },
                           discardContours},
        LegacyDeletionCase{"EditionLosesItsItemInTheMiddleOfADrag", "Edit/Edit points",
                           [](LegacyTools& t) {
                             t.rightClickMenu(QStringLiteral("Move points"));
                             QTest::mousePress(&t.canvas, Qt::LeftButton, Qt::NoModifier,
                                               t.at(80, 20));
                             t.moveTo(90, 10, Qt::LeftButton);
                           },
                           [](LegacyTools& t) {
                             VDXActionHistory& history = *t.edited.stack.history();
                             VDXStepGuard step(history);
                             history.push(std::make_unique<VDXItemDeletionAction>(*t.square),
                                          true);
                             step.close();
                           }}),
    [](const testing::TestParamInfo<LegacyDeletionCase>& info) { return info.param.name; });

}  // namespace

namespace {

// Keeps the texts a subject sends.
class TextMonitor : public ProgressMonitor {
 public:
  void subjectStarted(const std::string&) override {}
  void subjectFinished(const std::string&) override {}
  void subjectCanceled(const std::string&) override {}
  void subjectProgressed(unsigned int, unsigned int) override {}
  void subjectProgressed(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// A section with a dark 41 x 41 square (centre (100, 50), radius 20),
// thresholded through "Create" > "Automatic": a rectangle across its left
// side gives its outline as one exact step, and the tool's progress texts
// reach the canvas's monitors.
TEST_F(LegacyTools, ThresholdingFindsTheDarkSquare) {
  showDarkSquare();
  UndoTimeline& timeline = edited.startTimeline();
  TextMonitor texts;
  canvas.addMonitor(texts);
  rightClickMenu(QStringLiteral("Create/Automatic/contours"));
  ASSERT_NE(canvas.currentTool(), nullptr);
  prompter.inputs = {0, 0};
  clickRectangle(70, 40, 90, 60);
  settle();
  canvas.removeMonitor(texts);
  ASSERT_EQ(edited.slice().getNumItems(), 2);
  const ModelItem& found = *edited.slice().getItem(1);
  EXPECT_GE(found.getSize(), 4);
  for (int k = 0; k < found.getSize(); ++k) {
    const int x = found.getVertices()[k][0], y = found.getVertices()[k][1];
    EXPECT_TRUE(x == 80 || x == 120 || y == 30 || y == 70) << x << "," << y;
  }
  EXPECT_NE(std::find(texts.texts.begin(), texts.texts.end(), "Loading image..."),
            texts.texts.end());
  timeline.stepRecorded();
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// A dark line one pixel wide traces out and back: its outline encloses
// nothing and is refused with the box, nothing stored.
TEST_F(LegacyTools, ThresholdingALineOnePixelWideStoresNothing) {
  edited.slice().setImageSource(
      lineImageSource(edited.path("line.tif"), 200, 100, 80, 50, 120, 50));
  canvas.applyCanvasModeChange();
  rightClickMenu(QStringLiteral("Create/Automatic/contours"));
  ASSERT_NE(canvas.currentTool(), nullptr);
  prompter.inputs = {0, 0};
  clickRectangle(70, 45, 130, 55);
  settle();
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].title, "Automatic thresholding result");
  EXPECT_EQ(prompter.askedOf("message")[0].text,
            "The detected contour does not contain enough points\n"
            "Hint: try using a smaller decimation level");
  EXPECT_EQ(edited.slice().getNumItems(), 1) << "the square drawn before";
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

// The model dialog may discard the model while a level dialog is open (the
// tool holds no lock): the run stops as the dialog returns; it asks and
// tells nothing more and stores nothing, not even in a model the dialog
// made meanwhile.
TEST_F(LegacyTools, AThresholdingWhoseModelIsDiscardedInADialogStopsThere) {
  showDarkSquare();
  for (const QString dialog : {"Enter smoothing level:", "Enter decimation level:"}) {
    SCOPED_TRACE(dialog.toStdString());
    Model& doomed = appendModel(edited.stack, MPrimitive::Polygon, "doomed");
    Model* made = nullptr;
    TextMonitor texts;
    canvas.addMonitor(texts);
    std::size_t textsBefore = 0;
    prompter.whileAsked = [&](const QString& label) {
      if (label != dialog) return;
      edited.stack.discardModel(doomed);
      made = &appendModel(edited.stack, MPrimitive::Polygon, "made");
      textsBefore = texts.texts.size();
    };
    prompter.inputs = {0, 0};
    rightClickMenu(QStringLiteral("Create/Automatic/doomed"));
    ASSERT_NE(canvas.currentTool(), nullptr);
    clickRectangle(70, 40, 90, 60);
    prompter.whileAsked = nullptr;
    canvas.removeMonitor(texts);
    settle();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(prompter.askedOf("input").back().text, dialog) << "nothing asked after";
    EXPECT_EQ(texts.texts.size(), textsBefore);
    EXPECT_EQ(canvas.currentTool(), nullptr);
    EXPECT_FALSE(canvas.isLocked());
    EXPECT_EQ(made->getNumItems(), 0);
    EXPECT_EQ(edited.slice().getNumItems(), 1) << "the square drawn before";
    EXPECT_FALSE(edited.stack.history()->isUndoable());
    EXPECT_TRUE(prompter.askedOf("message").empty());
    edited.stack.discardModel(*made);
  }
}

// The thresholding rectangle dragged up and left from inside the square
// to its left side (over the background above it, for the threshold)
// keeps that corner: its middle row starts there.
TEST_F(LegacyTools, AThresholdingRectangleDraggedUpAndLeftKeepsBothCorners) {
  showDarkSquare();
  rightClickMenu(QStringLiteral("Create/Automatic/contours"));
  ASSERT_NE(canvas.currentTool(), nullptr);
  prompter.inputs = {0, 0};
  clickRectangle(110, 60, 80, 20);
  settle();
  ASSERT_EQ(edited.slice().getNumItems(), 2) << "no start on the middle row";
  const ModelItem& found = *edited.slice().getItem(1);
  for (int k = 0; k < found.getSize(); ++k) {
    const int x = found.getVertices()[k][0], y = found.getVertices()[k][1];
    EXPECT_TRUE(x == 80 || x == 120 || y == 30 || y == 70) << x << "," << y;
  }
}

}  // namespace
