// The model filter dialog driven through its widgets: which models and
// vertices each filter removes, one undo step per Apply that gives the
// stack file back, the guards around a failing step, the lists (whose rows
// reach their own models where names repeat) and the stored geometry.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <memory>
#include <string>

#include "app/core/vdxeventclient.h"
#include "app/core/vdxstack.h"
#include "app/models/vdxmodelfilterdialog.h"
#include "app/views/vdxmodellistwidget.h"
#include "stack/modelitem.h"
#include "support/scriptedprompter.h"
#include "support/stackfile.h"
#include "support/tempdir.h"
#include "support/widgetdriving.h"

namespace {

// The reference square: columns and rows 10 to 40.
const Pixels kSquare{{10, 10}, {40, 10}, {40, 40}, {10, 40}};

// The stack's file without its LASTSEGMENTEDSLICE line.
std::string withoutLastSegmented(const std::string& text) {
  const std::string key = "LASTSEGMENTEDSLICE ";
  const std::size_t start = text.find(key);
  if (start == std::string::npos) return text;
  return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
}

Pixels verticesOf(const ModelItem& item) {
  Pixels pixels;
  for (int k = 0; k < item.getSize(); ++k)
    pixels.emplace_back(item.getVertices()[k][0], item.getVertices()[k][1]);
  return pixels;
}

// Three sections s0, s1, s2 of 64 x 64 pixels; the closed model "ref" has
// the square on s0 and s1, none on s2.
class ModelFilter : public ::testing::Test {
 protected:
  ModelFilter() {
    appendImageSections(stack, dir / "section.tif", 3);
    stack.setName("filtered");
    stack.setLastSegmentedSlice("s2");
    reference = &appendModel(stack, MPrimitive::Polygon, "ref");
    addItem(*reference, *stack.getSlice(0), kSquare);
    addItem(*reference, *stack.getSlice(1), kSquare);
  }

  ModelItem& item(const std::string& model, int k = 0) {
    return *stack.getModel(stack.findModel(model))->getItem(k);
  }
  std::string file() { return stackFileText(stack, dir / "filtered.sdf"); }
  // The rows of the list showing the text, top to bottom.
  static QList<QListWidgetItem*> rowsShowing(const QListWidget& list, const QString& text) {
    QList<QListWidgetItem*> found;
    for (int row = 0; row < list.count(); ++row)
      if (list.item(row)->text() == text) found << list.item(row);
    return found;
  }

  // The dialog shown on the stack, its lists and buttons.
  void open() {
    dialog = std::make_unique<VDXModelFilterDialog>();
    dialog->setStack(stack);
    dialog->show();
    const auto lists = dialog->findChildren<VDXModelListWidget*>();
    ASSERT_EQ(lists.size(), 2);
    references = lists[0];
    models = lists[1];
    apply = childWithText<QPushButton>(*dialog, "Apply");
    ASSERT_NE(apply, nullptr);
  }

  // Chooses the reference "ref", the models (Ctrl held after the first)
  // and the filter, then presses "Apply".
  void filter(const QStringList& names, const QString& mode) {
    ASSERT_TRUE(clickListRow(*references, "ref"));
    for (int k = 0; k < names.size(); ++k)
      ASSERT_TRUE(clickListRow(*models, names[k], k == 0 ? Qt::NoModifier : Qt::ControlModifier));
    QTest::mouseClick(childWithText<QRadioButton>(*dialog, mode), Qt::LeftButton);
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
  }

  TempDir dir;
  VDXStack stack;
  Model* reference = nullptr;
  ScriptedPrompter prompter;
  std::unique_ptr<VDXModelFilterDialog> dialog;
  VDXModelListWidget* references = nullptr;
  VDXModelListWidget* models = nullptr;
  QPushButton* apply = nullptr;
};

const QString kModels = QStringLiteral("Models not intersecting the reference");
const QString kPoints = QStringLiteral("Points not included in the reference");

TEST_F(ModelFilter, ListsOfferClosedModelsAsReferenceAndApplyNeedsBothChoices) {
  appendModel(stack, MPrimitive::Polyline, "line");
  appendModel(stack, MPrimitive::Polypoint, "cells");
  appendModel(stack, MPrimitive::Polygon, "another");
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(dialog->windowTitle(), "Filtering models");
  EXPECT_EQ(rowTexts(*references), (QStringList{"another", "ref"}));
  EXPECT_EQ(rowTexts(*models), (QStringList{"another", "cells", "line", "ref"}));
  EXPECT_TRUE(childWithText<QRadioButton>(*dialog, kModels)->isChecked());

  EXPECT_FALSE(apply->isEnabled());
  ASSERT_TRUE(clickListRow(*references, "ref"));
  EXPECT_FALSE(apply->isEnabled());
  ASSERT_TRUE(clickListRow(*models, "line"));
  EXPECT_TRUE(apply->isEnabled());
  ASSERT_TRUE(clickListRow(*models, "line", Qt::ControlModifier));
  EXPECT_FALSE(apply->isEnabled());

  QTest::mouseClick(childWithText<QPushButton>(*dialog, "Close"), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ModelFilter, WithoutClosedModelsNothingCanBeApplied) {
  VDXStack open;
  appendModel(open, MPrimitive::Polyline, "line");
  VDXModelFilterDialog filterDialog;
  filterDialog.setStack(open);
  filterDialog.show();
  const auto lists = filterDialog.findChildren<VDXModelListWidget*>();
  EXPECT_EQ(lists[0]->count(), 0);
  ASSERT_TRUE(clickListRow(*lists[1], "line"));
  EXPECT_FALSE(childWithText<QPushButton>(filterDialog, "Apply")->isEnabled());
}

TEST_F(ModelFilter, ModelsWithoutAVertexInTheReferenceGoInOneUndoStep) {
  addItem(appendModel(stack, MPrimitive::Polypoint, "inside"), *stack.getSlice(0),
          Pixels{{50, 50}, {20, 20}});
  addItem(appendModel(stack, MPrimitive::Polygon, "outside"), *stack.getSlice(0),
          Pixels{{50, 50}, {60, 50}, {55, 60}});
  // Inside the square's place, but on the section without reference.
  addItem(appendModel(stack, MPrimitive::Polyline, "elsewhere"), *stack.getSlice(2),
          Pixels{{20, 20}, {30, 30}});
  const std::string before = file();
  ASSERT_NO_FATAL_FAILURE(open());

  // The reference chosen among the models to process is left alone.
  ASSERT_NO_FATAL_FAILURE(filter({"ref", "inside", "outside", "elsewhere"}, kModels));
  ASSERT_EQ(stack.getNumModels(), 2);
  EXPECT_EQ(stack.getModel(0)->getName(), "ref");
  EXPECT_EQ(stack.getModel(1)->getName(), "inside");
  EXPECT_EQ(stack.getSlice(2)->getNumItems(), 0);
  EXPECT_EQ(rowTexts(*models), (QStringList{"inside", "ref"}));
  EXPECT_TRUE(models->selectedItems().isEmpty());
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_TRUE(dialog->isVisible());
  const std::string after = file();

  VDXActionHistory& history = *stack.history();
  ASSERT_TRUE(history.isUndoable());
  history.undo();
  EXPECT_FALSE(history.isUndoable());
  EXPECT_EQ(file(), before);
  history.redo();
  EXPECT_EQ(file(), after);
}

TEST_F(ModelFilter, PointsOutsideTheReferenceGoAndItemsTooSmallGoWhole) {
  // Processed last to first on each section, so the step deletes the
  // two-vertex line first.
  Model& points = appendModel(stack, MPrimitive::Polypoint, "points");
  Model& contours = appendModel(stack, MPrimitive::Polygon, "contours");
  Model& lines = appendModel(stack, MPrimitive::Polyline, "lines");
  addItem(lines, *stack.getSlice(0), Pixels{{20, 30}, {30, 30}, {50, 30}});
  addItem(points, *stack.getSlice(0), Pixels{{20, 20}, {50, 50}, {30, 30}, {5, 5}});
  addItem(lines, *stack.getSlice(0), Pixels{{20, 20}, {50, 20}});
  // Three vertices inside stay; two inside of six is too few.
  addItem(contours, *stack.getSlice(1), Pixels{{15, 15}, {35, 15}, {50, 25}, {35, 35}, {50, 5}});
  addItem(contours, *stack.getSlice(1),
          Pixels{{20, 20}, {50, 20}, {55, 30}, {50, 45}, {30, 30}, {5, 30}});
  // A section without reference loses everything.
  addItem(points, *stack.getSlice(2), Pixels{{20, 20}, {25, 25}});
  addItem(lines, *stack.getSlice(2), Pixels{{20, 20}, {25, 25}, {30, 20}});
  const std::string before = file();
  ASSERT_NO_FATAL_FAILURE(open());

  ASSERT_NO_FATAL_FAILURE(filter({"points", "contours", "lines"}, kPoints));
  ASSERT_EQ(points.getNumItems(), 1);
  EXPECT_EQ(verticesOf(*points.getItem(0)), (Pixels{{20, 20}, {30, 30}}));
  EXPECT_EQ(points.getItem(0)->getSlice(), stack.getSlice(0));
  ASSERT_EQ(contours.getNumItems(), 1);
  EXPECT_EQ(verticesOf(*contours.getItem(0)), (Pixels{{15, 15}, {35, 15}, {35, 35}}));
  ASSERT_EQ(lines.getNumItems(), 1);
  EXPECT_EQ(verticesOf(*lines.getItem(0)), (Pixels{{20, 30}, {30, 30}}));
  EXPECT_EQ(stack.getSlice(2)->getNumItems(), 0);
  EXPECT_EQ(reference->getNumItems(), 2);
  const std::string after = file();

  VDXActionHistory& history = *stack.history();
  history.undo();
  EXPECT_FALSE(history.isUndoable());
  // Every item and vertex is back where it was. An item the undo puts back
  // makes its section the last segmented one (the stack follows every item
  // that enters a section): the last one put back is the first deleted.
  const std::string undone = file();
  EXPECT_EQ(withoutLastSegmented(undone), withoutLastSegmented(before));
  EXPECT_EQ(stack.getLastSegmentedSlice(), "s0");
  history.redo();
  EXPECT_EQ(withoutLastSegmented(file()), withoutLastSegmented(after));
}

TEST_F(ModelFilter, APointFilterThatRemovesNothingRecordsNoStep) {
  addItem(appendModel(stack, MPrimitive::Polypoint, "inside"), *stack.getSlice(0),
          Pixels{{20, 20}, {30, 30}});
  const std::string before = file();
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(filter({"inside"}, kPoints));
  EXPECT_FALSE(stack.history()->isUndoable());
  EXPECT_EQ(file(), before);
}

// Throws from the first vertex change it is told of: an action that fails
// in the middle of the filter's step.
class FailingVertexChange : public VDXEventClient {
 public:
  bool armed = true;
  void modelItemVertexEvent(VDXModelItemVertexEvent&) override {
    if (!armed) return;
    armed = false;
    throw std::runtime_error("vertex change refused");
  }
};

TEST_F(ModelFilter, AFailingStepIsTakenBackWithBatchAndCursorClosed) {
  Model& points = appendModel(stack, MPrimitive::Polypoint, "points");
  addItem(points, *stack.getSlice(0), Pixels{{20, 20}, {50, 50}});
  const std::string before = file();
  ASSERT_NO_FATAL_FAILURE(open());
  const FailingVertexChange failing;

  ASSERT_NO_FATAL_FAILURE(filter({"points"}, kPoints));
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].title, "Error");
  EXPECT_EQ(prompter.askedOf("message")[0].text, "vertex change refused");
  EXPECT_FALSE(stack.history()->isStepOpen());
  EXPECT_FALSE(stack.history()->isUndoable());
  EXPECT_FALSE(VDXEventClient::eventBatchEnabled());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(verticesOf(*points.getItem(0)), (Pixels{{20, 20}, {50, 50}}));
  EXPECT_TRUE(points.getItem(0)->getSelection().isEmpty());
  EXPECT_EQ(file(), before);
}

TEST_F(ModelFilter, TheDialogReopensWhereItWasClosed) {
  QSettings().remove("modelFilterDialog/geometry");
  QRect closed;
  {
    VDXModelFilterDialog first;
    first.show();
    first.resize(431, 287);
    first.move(37, 59);
    closed = first.geometry();
  }
  ASSERT_TRUE(QSettings().contains("modelFilterDialog/geometry"));
  VDXModelFilterDialog second;
  second.show();
  EXPECT_EQ(second.geometry(), closed);
  EXPECT_EQ(second.size(), QSize(431, 287));
}

// Where names repeat, the chosen rows of both lists stand for their own
// models. A second closed model "ref" (a square on s0, columns and rows 44
// to 60) follows the first, both green, and then two "zz" models: the red
// one inside the second square, the blue one inside the first.
TEST_F(ModelFilter, TheRowsOwnModelsAreFilteredWhereNamesRepeat) {
  Model& second = appendModel(stack, MPrimitive::Polygon, "ref");
  addItem(second, *stack.getSlice(0), Pixels{{44, 44}, {60, 44}, {60, 60}, {44, 60}});
  for (Model* const square : {reference, &second})
    square->getItemProperties().setColor(Vector<int>{0, 255, 0});
  Model& red = appendModel(stack, MPrimitive::Polygon, "zz");
  red.getItemProperties().setColor(Vector<int>{255, 0, 0});
  addItem(red, *stack.getSlice(0), Pixels{{48, 48}, {56, 48}, {52, 56}});
  Model& blue = appendModel(stack, MPrimitive::Polygon, "zz");
  blue.getItemProperties().setColor(Vector<int>{0, 0, 255});
  addItem(blue, *stack.getSlice(0), Pixels{{20, 20}, {30, 20}, {25, 30}});
  const struct {
    const char* name;
    int reference;  // of the two "ref" rows, top to bottom
    int processed;  // of the two "zz" rows
    const Model* deleted;
  } cases[] = {
      {"first square, blue inside", 0, 1, nullptr},
      {"first square, red outside", 0, 0, &red},
      {"second square, red inside", 1, 0, nullptr},
      {"second square, blue outside", 1, 1, &blue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(rowsShowing(*references, "ref").size(), 2);
    ASSERT_EQ(rowsShowing(*models, "zz").size(), 2);
    clickListRow(*references, *rowsShowing(*references, "ref")[c.reference]);
    clickListRow(*models, *rowsShowing(*models, "zz")[c.processed]);
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);

    const bool deleting = c.deleted != nullptr;
    EXPECT_EQ(stack.getNumModels(), deleting ? 3 : 4);
    EXPECT_EQ(stack.findModel(red) >= 0, c.deleted != &red);
    EXPECT_EQ(stack.findModel(blue) >= 0, c.deleted != &blue);
    EXPECT_EQ(rowsShowing(*models, "zz").size(), deleting ? 1 : 2);
    const std::string saved = file();
    EXPECT_EQ(saved.find("COLOR 255 0 0") != std::string::npos, c.deleted != &red);
    EXPECT_EQ(saved.find("COLOR 0 0 255") != std::string::npos, c.deleted != &blue);
    EXPECT_EQ(stack.history()->isUndoable(), deleting);
    if (deleting) stack.history()->undo();
    ASSERT_EQ(stack.getNumModels(), 4);
  }
}

}  // namespace
