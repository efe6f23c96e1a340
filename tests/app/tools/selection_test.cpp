// The selection tool driven through the editor's real canvas: clicks and
// rubber bands, the click tolerance at a small zoom, the selection events
// the editor follows, and the commands on the selection (convert, delete,
// decimate, properties), each one undo step that undo and redo take back
// and give again exactly.
#include <gtest/gtest.h>

#include <QRubberBand>
#include <climits>
#include <optional>

#include "app/core/vdxeventclient.h"
#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorselectiondelegate.h"
#include "support/editedstack.h"
#include "support/menupathprompter.h"
#include "support/screenshot.h"
#include "support/scriptedprompter.h"
#include "support/sliceeditordriver.h"

namespace {

// Counts the selection events of the bus.
class SelectionEventCount : public VDXEventClient {
 public:
  int count = 0;
  void sliceItemSelectionEvent(VDXSliceItemSelectionEvent&) override { ++count; }
};

// The selected vertex indexes of an item.
std::vector<int> selectedIndexes(const ModelItem& item) {
  std::vector<int> indexes;
  for (int k = 0; k < item.getSize(); ++k)
    if (item.getSelection().isSelected(k)) indexes.push_back(k);
  return indexes;
}

std::vector<int> allOf(const ModelItem& item) {
  std::vector<int> indexes(item.getSize());
  for (int k = 0; k < item.getSize(); ++k) indexes[k] = k;
  return indexes;
}

void selectVertices(ModelItem& item, const std::vector<int>& indexes) {
  item.getSelection().set(false);
  for (const int k : indexes) item.getSelection().set(true, k, false);
}

class Selecting : public testing::Test {
 protected:
  void SetUp() override {
    square =
        &addItem(*edited.contours, edited.slice(), Pixels{{20, 20}, {60, 20}, {60, 60}, {20, 60}});
    triangle = &addItem(*edited.contours, edited.slice(), Pixels{{100, 20}, {160, 20}, {130, 70}});
    line = &addItem(*edited.lines, edited.slice(), Pixels{{20, 100}, {60, 100}, {60, 140}});
    dots = &addItem(*edited.points, edited.slice(), Pixels{{100, 120}, {140, 120}, {170, 170}});
    ASSERT_TRUE(editor.show(edited.slice()));
  }

  VDXSliceEditWidgetMediatorSelectionDelegate& selection() {
    return editor.tool<VDXSliceEditWidgetMediatorSelectionDelegate>();
  }

  EditedStack edited;
  // A stack of one 800 x 800 section, for the tests at small zooms; made
  // before the editor, which must not outlive what it shows.
  std::optional<EditedStack> largeStack;
  ModelItem* square = nullptr;
  ModelItem* triangle = nullptr;
  ModelItem* line = nullptr;
  ModelItem* dots = nullptr;
  std::vector<std::pair<ModelItem*, QWidget*>> propertiesOpened;
  SliceEditorDriver editor{sliceEditToolMaker({[this](ModelItem& item, QWidget* parent) {
    propertiesOpened.emplace_back(&item, parent);
  }})};
};

// Clicks at zoom 1 (tolerance 11): a contour or line hit has its selection
// inverted, a point hit toggled alone (Shift keeps the item's others), an
// item missed is cleared unless Shift is held; an event goes out only when
// something changed.
TEST_F(Selecting, ClicksToggleWhatTheyHitAndClearTheRest) {
  ASSERT_TRUE(selection().isActive());
  SelectionEventCount events;
  struct Case {
    const char* name;
    QPoint pixel;
    bool shift;
    std::vector<int> square, triangle, line, dots;
    int events;
  };
  const Case cases[] = {
      {"on the square's top side", {40, 25}, false, {0, 1, 2, 3}, {}, {}, {}, 1},
      {"on it again", {40, 25}, false, {}, {}, {}, {}, 2},
      {"empty canvas with nothing selected", {90, 90}, false, {}, {}, {}, {}, 2},
      {"the line's first segment", {40, 109}, false, {}, {}, {0, 1, 2}, {}, 3},
      {"a point near (140, 120)", {140, 128}, false, {}, {}, {}, {1}, 4},
      {"another point with Shift", {100, 120}, true, {}, {}, {}, {0, 1}, 5},
      {"the first point with Shift again", {100, 120}, true, {}, {}, {}, {1}, 6},
      {"the other point without Shift", {170, 170}, false, {}, {}, {}, {2}, 7},
      {"empty canvas with Shift", {90, 90}, true, {}, {}, {}, {2}, 7},
      {"empty canvas", {90, 90}, false, {}, {}, {}, {}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.click(c.pixel.x(), c.pixel.y(), Qt::LeftButton,
                 c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(selectedIndexes(*square), c.square);
    EXPECT_EQ(selectedIndexes(*triangle), c.triangle);
    EXPECT_EQ(selectedIndexes(*line), c.line);
    EXPECT_EQ(selectedIndexes(*dots), c.dots);
    EXPECT_EQ(events.count, c.events);
  }
  // A partly selected contour is inverted; two contours under one click
  // are both toggled.
  selectVertices(*square, {0});
  ModelItem& overlap =
      addItem(*edited.contours, edited.slice(), Pixels{{20, 25}, {60, 25}, {40, 50}});
  editor.click(40, 22);
  EXPECT_EQ(selectedIndexes(*square), std::vector<int>({1, 2, 3}));
  EXPECT_EQ(selectedIndexes(overlap), allOf(overlap));
  EXPECT_FALSE(edited.stack.history()->isUndoable()) << "selections are not recorded";
}

// The tolerance is the preference (10) plus trunc(1 / zoom) image pixels:
// 14 at zoom 0.25, where only every fourth pixel is under a canvas point.
TEST_F(Selecting, AtZoomOneQuarterAPointFourteenPixelsAwayIsHitAndOneFifteenAwayIsNot) {
  EditedStack& large = largeStack.emplace(800, 800, 1);
  ModelItem& near = addItem(*large.points, large.slice(), Pixels{{414, 400}});
  ModelItem& far = addItem(*large.points, large.slice(), Pixels{{400, 615}});
  ASSERT_TRUE(editor.show(large.slice()));
  editor.setZoom(0.25f);
  editor.click(400, 400);
  EXPECT_EQ(selectedIndexes(near), std::vector<int>({0}));
  editor.click(400, 600);
  EXPECT_EQ(selectedIndexes(far), std::vector<int>());
  EXPECT_EQ(selectedIndexes(near), std::vector<int>()) << "missed: cleared";
}

TEST_F(Selecting, ARubberBandTogglesTheVerticesInsideItsBox) {
  SelectionEventCount events;
  selectVertices(*square, {1});
  // With Shift from empty canvas (nothing changes at the press) over the
  // square's right side and the triangle's left corner: (60, 20) becomes
  // unselected, (60, 60) and (100, 20) selected.
  editor.press(55, 85, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(selectedIndexes(*square), std::vector<int>({1}));
  editor.move(80, 50);
  QRubberBand* const band = editor.canvas().findChild<QRubberBand*>();
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isVisible());
  editor.move(105, 15);
  EXPECT_EQ(band->geometry(), QRect(QPoint(55, 15), QPoint(105, 85)));
  editor.release(105, 15, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(editor.canvas().findChild<QRubberBand*>(), nullptr);
  EXPECT_EQ(selectedIndexes(*square), std::vector<int>({2}));
  EXPECT_EQ(selectedIndexes(*triangle), std::vector<int>({0}));
  EXPECT_EQ(events.count, 1);

  // A drag that starts on a contour first inverts it, then toggles.
  selectVertices(*square, {});
  selectVertices(*triangle, {});
  editor.drag({{20, 40}, {30, 30}, {10, 10}});
  EXPECT_EQ(selectedIndexes(*square), std::vector<int>({1, 2, 3}));
}

TEST_F(Selecting, APressOffTheImageOrWhileItLoadsStartsNothing) {
  selectVertices(*square, {0, 1, 2, 3});
  editor.setZoom(0.5f);
  // The 200 x 200 image covers the canvas's top-left quarter at zoom 0.5.
  QTest::mousePress(&editor.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
  QTest::mouseMove(&editor.canvas(), QPoint(10, 10));
  QTest::mouseRelease(&editor.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(editor.canvas().findChild<QRubberBand*>(), nullptr);
  EXPECT_EQ(selectedIndexes(*square), allOf(*square));

  VDXImageProxy& proxy = editor.canvas().getImageProxy();
  Image* const image = &proxy.getImage();
  proxy.clearImage();
  QTest::mouseClick(&editor.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 45));
  EXPECT_EQ(selectedIndexes(*square), allOf(*square));
  proxy.setImage(*image);
}

TEST_F(Selecting, SelectAllByModelAndCancelAnnounceTheSection) {
  SelectionEventCount events;
  selection().selectModelItems(*edited.lines);
  EXPECT_EQ(selectedIndexes(*line), allOf(*line));
  EXPECT_EQ(selectedIndexes(*square), std::vector<int>());
  // A model without items on the section selects nothing, announces nothing.
  selection().selectModelItems(appendModel(edited.stack, MPrimitive::Polygon, "empty"));
  EXPECT_EQ(events.count, 1);
  selection().selectAllModelItems();
  for (ModelItem* item : {square, triangle, line, dots})
    EXPECT_EQ(selectedIndexes(*item), allOf(*item));
  selection().cancelSelection();
  selection().cancelSelection();
  EXPECT_EQ(events.count, 4) << "cancel announces also when nothing was selected";
  for (ModelItem* item : {square, triangle, line, dots})
    EXPECT_TRUE(item->getSelection().isEmpty());
  // Through the editor: Ctrl+A and Escape.
  editor.key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(square->getSelection().isComplete());
  editor.key(Qt::Key_Escape);
  EXPECT_TRUE(square->getSelection().isEmpty());
}

// Delete keeps every contour at its geometry's minimum: the warning names
// the model (as plain text, whatever the name looks like) and the other
// items are still dealt with, all in one step.
TEST_F(Selecting, DeleteRemovesWhatItMayInOneStep) {
  ScriptedPrompter prompter;
  edited.contours->setName("<b>cells</b>");
  ModelItem& pentaLine = addItem(*edited.lines, edited.slice(),
                                 Pixels{{10, 150}, {20, 150}, {30, 160}, {40, 150}, {50, 150}});
  UndoTimeline& timeline = edited.startTimeline();
  selectVertices(*square, {0, 2});
  selectVertices(pentaLine, {1, 2, 3});
  selectVertices(*dots, {0, 1, 2});
  editor.announceSelection(edited.slice());
  SelectionEventCount events;
  editor.key(Qt::Key_Delete);
  timeline.stepRecorded();
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Vertex suppresion");
  EXPECT_EQ(prompter.asked[0].text,
            "<b>cells</b>:\n\nCould not remove selected vertices since this would leave only 2 "
            "vertices on the contour (the minimum number of vertices per contour is 3 in this "
            "model).");
  EXPECT_EQ(prompter.asked[0].format, Qt::PlainText);
  EXPECT_EQ(square->getSize(), 4);
  EXPECT_EQ(pentaLine.getSize(), 2);
  EXPECT_EQ(edited.points->getNumItems(), 0) << "all points selected: the item goes";
  EXPECT_EQ(events.count, 1);
  EXPECT_TRUE(timeline.undoAndRedoAll());

  // Nothing deletable: no step.
  selectVertices(*square, {0, 1});
  editor.announceSelection(edited.slice());
  editor.key(Qt::Key_Delete);
  EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Remove item selection");
  ASSERT_TRUE(edited.stack.history()->isUndoable());
  edited.stack.history()->undo();
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

// Decimation reports each changed item by its model's name, in plain text;
// contours and lines lose their collinear vertices (a line keeps its ends),
// points and contours without such vertices are left alone.
TEST_F(Selecting, DecimateReportsWhatItRemovedInOneStep) {
  ScriptedPrompter prompter;
  edited.contours->setName("<i>x</i>");
  ModelItem& seven =
      addItem(*edited.contours, edited.slice(1),
              Pixels{{10, 10}, {50, 10}, {90, 10}, {90, 40}, {90, 70}, {50, 70}, {10, 70}});
  ModelItem& straight =
      addItem(*edited.lines, edited.slice(1), Pixels{{5, 100}, {10, 100}, {15, 100}});
  ModelItem& plain =
      addItem(*edited.contours, edited.slice(1), Pixels{{100, 100}, {150, 100}, {120, 150}});
  ModelItem& flat =
      addItem(*edited.contours, edited.slice(1), Pixels{{5, 180}, {10, 180}, {15, 180}});
  ModelItem& points = addItem(*edited.points, edited.slice(1), Pixels{{1, 1}, {2, 2}, {3, 3}});
  ASSERT_TRUE(editor.show(edited.slice(1)));
  UndoTimeline& timeline = edited.startTimeline();
  selectVertices(seven, {0});
  for (ModelItem* item : {&straight, &plain, &flat, &points}) selectVertices(*item, allOf(*item));
  editor.announceSelection(edited.slice(1));
  SelectionEventCount events;
  findAction(editor.mediator(), "Decimate")->trigger();
  timeline.stepRecorded();
  EXPECT_EQ(seven.getSize(), 4);
  EXPECT_EQ(selectedIndexes(seven), allOf(seven));
  EXPECT_EQ(straight.getSize(), 2);
  EXPECT_EQ(plain.getSize(), 3);
  EXPECT_EQ(flat.getSize(), 3) << "would keep a single vertex";
  EXPECT_EQ(points.getSize(), 3);
  const auto boxes = prompter.askedOf("message");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Contour decimation");
  EXPECT_EQ(boxes[0].text, "lines\n\nRemoved 1 vertices out of 3 (33%)");
  EXPECT_EQ(boxes[1].text, "<i>x</i>\n\nRemoved 3 vertices out of 7 (42%)");
  EXPECT_EQ(boxes[1].format, Qt::PlainText);
  EXPECT_EQ(events.count, 0);
  EXPECT_TRUE(timeline.undoAndRedoAll());

  // Nothing to remove: no box, no step.
  const int boxCount = static_cast<int>(prompter.asked.size());
  edited.stack.history()->clear();
  selectVertices(plain, allOf(plain));
  selection().decimateSelection();
  EXPECT_EQ(static_cast<int>(prompter.asked.size()), boxCount);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

// A line loses a vertex only where the vertex lies between its neighbours:
// where the line turns back, the vertex is how far it reaches.
TEST_F(Selecting, DecimateKeepsWhereALineTurnsBack) {
  struct Case {
    const char* name;
    Pixels line;
    Pixels decimated;  // empty: left as it is, without a box
  };
  const Case cases[] = {
      {"out and back", {{20, 20}, {60, 20}, {20, 20}}, {}},
      {"out past a vertex and back",
       {{20, 20}, {60, 20}, {100, 20}, {20, 20}},
       {{20, 20}, {100, 20}, {20, 20}}},
      {"back short of the start", {{20, 20}, {100, 20}, {60, 20}}, {}},
      {"a spur",
       {{20, 100}, {60, 100}, {100, 100}, {60, 100}, {60, 140}},
       {{20, 100}, {100, 100}, {60, 100}, {60, 140}}},
      {"straight", {{20, 20}, {60, 20}, {100, 20}}, {{20, 20}, {100, 20}}},
      {"a vertex repeated",
       {{20, 20}, {20, 20}, {60, 20}, {60, 60}},
       {{20, 20}, {60, 20}, {60, 60}}},
      {"out and back across every coordinate",
       {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompter prompter;
    ModelItem& item = addItem(*edited.lines, edited.slice(1), c.line);
    ASSERT_TRUE(editor.show(edited.slice(1)));
    edited.stack.history()->clear();
    UndoTimeline& timeline = edited.startTimeline();
    selectVertices(item, allOf(item));
    editor.announceSelection(edited.slice(1));
    findAction(editor.mediator(), "Decimate")->trigger();
    const auto boxes = prompter.askedOf("message");
    if (c.decimated.empty()) {
      EXPECT_EQ(itemPixels(item), c.line);
      EXPECT_TRUE(boxes.empty());
      EXPECT_FALSE(edited.stack.history()->isUndoable());
    } else {
      timeline.stepRecorded();
      EXPECT_EQ(itemPixels(item), c.decimated);
      const int removed = static_cast<int>(c.line.size() - c.decimated.size());
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, QStringLiteral("lines\n\nRemoved %1 vertices out of %2 (%3%)")
                                   .arg(removed)
                                   .arg(c.line.size())
                                   .arg(removed * 100 / static_cast<int>(c.line.size())));
      EXPECT_TRUE(timeline.undoAndRedoAll());
    }
    selectVertices(item, {});
  }
}

TEST_F(Selecting, ConvertMovesTheSelectionToTheModelInOneStep) {
  Model& other = appendModel(edited.stack, MPrimitive::Polygon, "other");
  Model& spots = appendModel(edited.stack, MPrimitive::Polypoint, "spots");
  UndoTimeline& timeline = edited.startTimeline();
  selectVertices(*square, allOf(*square));
  selectVertices(*triangle, allOf(*triangle));
  SelectionEventCount events;
  selection().convertSelection(other);
  timeline.stepRecorded();
  EXPECT_EQ(square->getModel(), &other);
  EXPECT_EQ(triangle->getModel(), &other);
  EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Conversion to: other");
  EXPECT_EQ(events.count, 1);

  selectVertices(*square, {});
  selectVertices(*triangle, {});
  selectVertices(*dots, {1});
  selection().convertSelection(spots);
  timeline.stepRecorded();
  ASSERT_EQ(spots.getNumItems(), 1);
  EXPECT_EQ(spots.getItem(0)->getSize(), 1);
  EXPECT_EQ(dots->getSize(), 2);
  EXPECT_TRUE(timeline.undoAndRedoAll());

  // A selection already in the model changes nothing and records nothing.
  edited.stack.history()->clear();
  for (int i = 0; i < edited.slice().getNumItems(); ++i)
    selectVertices(*edited.slice().getItem(i), {});
  selectVertices(*square, allOf(*square));
  selection().convertSelection(other);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  EXPECT_EQ(events.count, 2);
}

// "Select" lists each model with an item on the section, also when two
// share a name, and each entry selects its own model's items; each entry
// of "Convert" converts into its own model.
TEST_F(Selecting, EachEntryOfSelectAndConvertActsOnItsOwnModel) {
  Model& first = appendModel(edited.stack, MPrimitive::Polygon, "zz");
  Model& second = appendModel(edited.stack, MPrimitive::Polygon, "zz");
  ModelItem& ofFirst = addItem(first, edited.slice(), Pixels{{100, 170}, {120, 170}, {110, 190}});
  ModelItem& ofSecond = addItem(second, edited.slice(), Pixels{{20, 170}, {40, 170}, {30, 190}});
  MenuPathPrompter prompter;
  const auto choose = [&](const MenuPath& path) {
    prompter.menuPaths = {path};
    ASSERT_TRUE(editor.contextMenu(190, 100));
    ASSERT_TRUE(prompter.menuPaths.empty());
  };
  choose({"Select/zz", 1});
  EXPECT_TRUE(ofSecond.getSelection().isComplete());
  EXPECT_TRUE(ofFirst.getSelection().isEmpty());
  editor.key(Qt::Key_Escape);
  choose({"Select/zz", 0});
  EXPECT_TRUE(ofFirst.getSelection().isComplete());
  EXPECT_TRUE(ofSecond.getSelection().isEmpty());

  // The first model's item, selected, goes to the second model.
  choose({"Convert/zz", 1});
  EXPECT_EQ(first.getNumItems(), 0);
  EXPECT_EQ(second.getNumItems(), 2);
  EXPECT_TRUE(prompter.askedOf("message").empty());
}

TEST_F(Selecting, PropertiesOpenOnTheFirstSelectedItemOnly) {
  findAction(editor.mediator(), "Properties...")->trigger();
  EXPECT_TRUE(propertiesOpened.empty()) << "nothing selected";
  selectVertices(*line, {1});
  selectVertices(*triangle, {0});
  selection().editSelectionProperties();
  ASSERT_EQ(propertiesOpened.size(), 1u);
  EXPECT_EQ(propertiesOpened[0].first, triangle);
  EXPECT_EQ(propertiesOpened[0].second, &editor.canvas());
}

// The commands act on nothing while no section is shown, and the editor's
// Escape and Ctrl+A then show no box.
TEST_F(Selecting, WithoutASectionTheCommandsDoNothing) {
  ScriptedPrompter prompter;
  selectVertices(*square, allOf(*square));
  editor.widget().clear();
  editor.key(Qt::Key_Escape);
  editor.key(Qt::Key_A, Qt::ControlModifier);
  selection().removeSelection();
  selection().convertSelection(*edited.lines);
  selection().decimateSelection();
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_TRUE(square->getSelection().isComplete());
  EXPECT_EQ(square->getModel(), edited.contours);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

// A released band leaves the screen at once. Over the OpenGL canvas the
// window is composed from what the canvas paints and what the window's
// other widgets left, so a band that went without a repaint of its place
// stayed there; this one, over empty canvas, selects nothing.
TEST_F(Selecting, AReleasedBandLeavesTheScreenAtOnce) {
  const QRect band(QPoint(70, 75), QPoint(95, 95));
  const QImage painted = grabWidget(editor.canvas());
  editor.press(70, 75);
  editor.move(80, 80);
  editor.move(95, 95);
  ASSERT_TRUE(waitUntilShown(editor.canvas(), [&](const QImage& shown) {
    return shown.copy(band) != painted.copy(band);
  })) << "the band never reached the screen";
  editor.release(95, 95);
  EXPECT_EQ(editor.canvas().findChild<QRubberBand*>(), nullptr);
  EXPECT_TRUE(waitUntilShownAsPainted(editor.canvas(), band));
}

}  // namespace
