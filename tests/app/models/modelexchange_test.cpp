// The model transfer dialog driven through its widgets: which stacks may
// meet, the modes, copying, replacing (which clears the target's history),
// duplicating and appending, the question asked once for all, sources
// taken from the rows' own models, and the stored geometry.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstepguard.h"
#include "app/models/vdxmodelexchangedialog.h"
#include "app/views/vdxmodellistwidget.h"
#include "app/views/vdxstacklistwidget.h"
#include "stack/modelitem.h"
#include "support/openstacks.h"
#include "support/recordingclient.h"
#include "support/scriptedprompter.h"
#include "support/stackfile.h"
#include "support/tempdir.h"
#include "support/widgetdriving.h"

namespace {

// The file text without the lines that name the stack and its last
// segmented section.
std::string modelsAndSections(const std::string& text) {
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start + 1);
    if (line.rfind("STACK ", 0) != 0 && line.rfind("LASTSEGMENTEDSLICE ", 0) != 0) kept += line;
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return kept;
}

// Answers the action question by clicking a button, " apply for all
// models" ticked when asked.
std::function<int(QDialog&)> answer(const QString& button, bool forAll = false) {
  return [button, forAll](QDialog& question) {
    if (forAll) childWithText<QCheckBox>(question, " apply for all models")->setChecked(true);
    childWithText<QPushButton>(question, button)->click();
    return question.result();
  };
}

// The open stacks "left" and "right" (three sections of 64 x 64 pixels,
// named s0.. and r0..), "short" (two sections) and "wide" (three of
// 80 x 64 pixels), and the dialog over them.
class ModelExchange : public ::testing::Test {
 protected:
  ModelExchange()
      : left(open("left", 3, 64, "s")),
        right(open("right", 3, 64, "r")),
        shortStack(open("short", 2, 64, "s")),
        wide(open("wide", 3, 80, "w")) {}

  VDXStack& open(const std::string& name, int sections, int width, const std::string& prefix) {
    auto stack = std::make_unique<VDXStack>();
    stack->setName(name);
    appendImageSections(*stack, dir / (name + ".tif"), sections, width, 64, prefix);
    return OpenStacksScope::server().addStack(std::move(stack));
  }

  void showDialog() {
    dialog = std::make_unique<VDXModelExchangeDialog>(nullptr);
    dialog->show();
    const auto stackLists = dialog->findChildren<VDXStackListWidget*>();
    const auto modelLists = dialog->findChildren<VDXModelListWidget*>();
    ASSERT_EQ(stackLists.size(), 2);
    ASSERT_EQ(modelLists.size(), 2);
    leftStacks = stackLists[0]->findChild<QListWidget*>();
    rightStacks = stackLists[1]->findChild<QListWidget*>();
    leftModels = modelLists[0];
    rightModels = modelLists[1];
    const auto labels = dialog->findChildren<QLabel*>();
    for (QLabel* label : labels)
      if (label->text() == "Models:") (leftLabel == nullptr ? leftLabel : rightLabel) = label;
    toRight = childWithText<QPushButton>(*dialog, ">");
    toLeft = childWithText<QPushButton>(*dialog, "<");
  }

  // Chooses the stacks, then the models on the left (Ctrl after the
  // first), and presses ">".
  void transfer(const QStringList& names) {
    ASSERT_TRUE(clickListRow(*leftStacks, "left"));
    ASSERT_TRUE(clickListRow(*rightStacks, "right"));
    for (int k = 0; k < names.size(); ++k)
      ASSERT_TRUE(
          clickListRow(*leftModels, names[k], k == 0 ? Qt::NoModifier : Qt::ControlModifier));
    ASSERT_TRUE(toRight->isEnabled());
    QTest::mouseClick(toRight, Qt::LeftButton);
  }

  static std::vector<std::string> modelNames(const Stack& stack) {
    std::vector<std::string> names;
    for (int k = 0; k < stack.getNumModels(); ++k) names.push_back(stack.getModel(k)->getName());
    return names;
  }
  // The rows of the list showing the text, top to bottom.
  static QList<QListWidgetItem*> rowsShowing(const QListWidget& list, const QString& text) {
    QList<QListWidgetItem*> found;
    for (int row = 0; row < list.count(); ++row)
      if (list.item(row)->text() == text) found << list.item(row);
    return found;
  }
  static Model& model(Stack& stack, const std::string& name) {
    return *stack.getModel(stack.findModel(name));
  }
  // The section index of each item of the model, in the model's order.
  static std::vector<int> itemSections(const Stack& stack, const Model& m) {
    std::vector<int> sections;
    for (int k = 0; k < m.getNumItems(); ++k)
      sections.push_back(stack.findSlice(*m.getItem(k)->getSlice()));
    return sections;
  }

  TempDir dir;
  OpenStacksScope stacks;
  VDXStack& left;
  VDXStack& right;
  VDXStack& shortStack;
  VDXStack& wide;
  ScriptedPrompter prompter;
  std::unique_ptr<VDXModelExchangeDialog> dialog;
  QListWidget* leftStacks = nullptr;
  QListWidget* rightStacks = nullptr;
  VDXModelListWidget* leftModels = nullptr;
  VDXModelListWidget* rightModels = nullptr;
  QLabel* leftLabel = nullptr;
  QLabel* rightLabel = nullptr;
  QPushButton* toRight = nullptr;
  QPushButton* toLeft = nullptr;
};

TEST_F(ModelExchange, BothSidesListTheOpenStacksAndStartInStandardMode) {
  appendModel(left, MPrimitive::Polygon, "b");
  appendModel(left, MPrimitive::Polygon, "a");
  ASSERT_NO_FATAL_FAILURE(showDialog());
  EXPECT_EQ(dialog->windowTitle(), "Model transfer");
  EXPECT_EQ(rowTexts(*leftStacks), (QStringList{"left", "right", "short", "wide"}));
  EXPECT_EQ(rowTexts(*rightStacks), rowTexts(*leftStacks));
  for (QWidget* off : std::vector<QWidget*>{leftModels, rightModels, toRight, toLeft})
    EXPECT_FALSE(off->isEnabled());

  // A side shows its stack's models at once, disabled until the other side
  // has a stack too.
  ASSERT_TRUE(clickListRow(*leftStacks, "left"));
  EXPECT_EQ(leftLabel->text(), "Models in left");
  EXPECT_EQ(rowTexts(*leftModels), (QStringList{"a", "b"}));
  EXPECT_FALSE(leftModels->isEnabled());
  ASSERT_TRUE(clickListRow(*rightStacks, "right"));
  EXPECT_TRUE(leftModels->isEnabled());
  EXPECT_TRUE(rightModels->isEnabled());
  EXPECT_FALSE(toRight->isEnabled());

  ASSERT_TRUE(clickListRow(*leftModels, "a"));
  EXPECT_TRUE(toRight->isEnabled());
  EXPECT_FALSE(toLeft->isEnabled());
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(ModelExchange, AStackCannotMeetItselfAndSidesOfAnotherShapeAreRefused) {
  ASSERT_NO_FATAL_FAILURE(showDialog());
  ASSERT_TRUE(clickListRow(*leftStacks, "left"));
  ASSERT_TRUE(clickListRow(*rightStacks, "left"));
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_TRUE(rightStacks->selectedItems().isEmpty());
  EXPECT_EQ(rightLabel->text(), "");

  const struct {
    const char* stack;
    const char* text;
  } refusals[] = {
      {"short", "Stack size error:\n\nStacks \"short\" and \"left\" have different sizes"},
      {"wide",
       "Image size error.\n\nStacks \"wide\" and \"left\" have slices with different image sizes"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.stack);
    prompter.asked.clear();
    // From a model chosen on the left: the refused side takes the dialog
    // back to standard mode.
    ASSERT_TRUE(clickListRow(*rightStacks, "right"));
    appendModel(left, MPrimitive::Polygon, refusal.stack);
    ASSERT_TRUE(clickListRow(*leftStacks, "right"));
    ASSERT_TRUE(clickListRow(*leftStacks, "left"));
    ASSERT_TRUE(clickListRow(*leftModels, refusal.stack));
    ASSERT_TRUE(toRight->isEnabled());

    ASSERT_TRUE(clickListRow(*rightStacks, refusal.stack));
    ASSERT_EQ(prompter.askedOf("message").size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Veldra");
    EXPECT_EQ(prompter.asked[0].text, refusal.text);
    EXPECT_TRUE(rightStacks->selectedItems().isEmpty());
    EXPECT_EQ(rightModels->count(), 0);
    EXPECT_FALSE(toRight->isEnabled());
    EXPECT_FALSE(leftModels->isEnabled());
    QTest::mouseClick(toRight, Qt::LeftButton);
    EXPECT_EQ(right.getNumModels(), 0);
  }
}

TEST_F(ModelExchange, ModelsCopiedIntoAnotherStackWriteTheSameModels) {
  // Sections named alike, so that the two files can be compared.
  auto twin = std::make_unique<VDXStack>();
  twin->setName("twin");
  appendImageSections(*twin, dir / "left.tif", 3);
  VDXStack& target = OpenStacksScope::server().addStack(std::move(twin));
  Model& contours = appendModel(left, MPrimitive::Polygon, "contours");
  contours.getProperties().setRenderingMode(RenderingMode::Wireframe);
  contours.getItemProperties().setLineWidth(2.5f);
  addItem(contours, *left.getSlice(2), circlePixels(8, 10.0, 30.0, 30.0));
  addItem(contours, *left.getSlice(0), circlePixels(6, 12.0, 32.0, 32.0));
  Model& cells = appendModel(left, MPrimitive::Polypoint, "cells");
  addItem(cells, *left.getSlice(1), Pixels{{3, 4}, {5, 6}});
  target.setModified(false);
  std::vector<std::string> log;
  RecordingClient recorder("r", log);
  ASSERT_NO_FATAL_FAILURE(showDialog());

  ASSERT_TRUE(clickListRow(*leftStacks, "left"));
  ASSERT_TRUE(clickListRow(*rightStacks, "twin"));
  ASSERT_TRUE(clickListRow(*leftModels, "contours"));
  ASSERT_TRUE(clickListRow(*leftModels, "cells", Qt::ControlModifier));
  QTest::mouseClick(toRight, Qt::LeftButton);

  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(modelNames(target), (std::vector<std::string>{"contours", "cells"}));
  EXPECT_EQ(rowTexts(*rightModels), (QStringList{"cells", "contours"}));
  EXPECT_TRUE(target.isModified());
  EXPECT_EQ(modelsAndSections(stackFileText(target, dir / "twin.sdf")),
            modelsAndSections(stackFileText(left, dir / "left.sdf")));
  // Each model announced, then each of its items; all sent by the dialog.
  std::vector<std::string> creations;
  for (const std::string& entry : log)
    if (entry == "r:14" || entry == "r:17") creations.push_back(entry);
  EXPECT_EQ(creations, (std::vector<std::string>{"r:14", "r:17", "r:17", "r:14", "r:17"}));
  EXPECT_NE(recorder.lastSender, nullptr);

  // The selections stay: the same arrow copies again, now as a conflict.
  prompter.dialogs.push_back(answer("Cancel"));
  QTest::mouseClick(toRight, Qt::LeftButton);
  ASSERT_EQ(prompter.askedOf("dialog").size(), 2u);
  EXPECT_EQ(prompter.asked[0].title, "Action for contours");
  EXPECT_EQ(prompter.asked[1].title, "Action for cells");
  EXPECT_EQ(target.getNumModels(), 2);
}

// "a" on the left: contours on s0 and s2. On the right: "a" (a line model
// with its own colour and one item on r1, recorded in an undo step),
// "a (copy)", and "c".
class ModelConflicts : public ModelExchange {
 protected:
  ModelConflicts() {
    Model& a = appendModel(left, MPrimitive::Polygon, "a");
    addItem(a, *left.getSlice(0), circlePixels(5, 8.0, 20.0, 20.0));
    addItem(a, *left.getSlice(2), circlePixels(7, 9.0, 30.0, 30.0));
    addItem(appendModel(left, MPrimitive::Polypoint, "c"), *left.getSlice(1), Pixels{{1, 1}});
    Model& taken = appendModel(right, MPrimitive::Polyline, "a");
    taken.getItemProperties().setColor(Vector<int>{0, 128, 255});
    addItem(taken, *right.getSlice(1), Pixels{{2, 2}, {9, 9}});
    ModelItem& erased = addItem(taken, *right.getSlice(1), Pixels{{4, 4}, {8, 2}});
    appendModel(right, MPrimitive::Polygon, "a (copy)");
    appendModel(right, MPrimitive::Polypoint, "c");
    // A step that still holds an item of the model, out of it.
    VDXStepGuard step(*right.history());
    right.history()->push(std::make_unique<VDXItemDeletionAction>(erased), true);
    step.close();
    right.setModified(false);
  }
};

TEST_F(ModelConflicts, ReplaceCopiesUnderTheNameAfterClearingTheTargetHistory) {
  std::vector<std::string> log;
  RecordingClient recorder("r", log);
  prompter.dialogs.push_back(answer("Replace"));
  ASSERT_NO_FATAL_FAILURE(showDialog());
  ASSERT_NO_FATAL_FAILURE(transfer({"a"}));

  EXPECT_EQ(prompter.askedOf("dialog").size(), 1u);
  EXPECT_EQ(modelNames(right), (std::vector<std::string>{"a (copy)", "c", "a"}));
  Model& copy = model(right, "a");
  EXPECT_EQ(copy.getProperties().getGeometry(), MPrimitive::Polygon);
  EXPECT_EQ(itemSections(right, copy), (std::vector<int>{0, 2}));
  EXPECT_EQ(right.getSlice(1)->getNumItems(), 0);
  EXPECT_TRUE(right.isModified());
  EXPECT_EQ(rowTexts(*rightModels), (QStringList{"a", "a (copy)", "c"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:15"), 1);
  // The step that held the old model's item is gone with it: nothing left
  // to undo, and undoing now reads nothing freed.
  EXPECT_FALSE(right.history()->isUndoable());
  right.history()->undo();
  EXPECT_EQ(right.getSlice(1)->getNumItems(), 0);
}

TEST_F(ModelConflicts, DuplicateTakesTheFirstFreeCopyName) {
  prompter.dialogs.push_back(answer("Duplicate"));
  ASSERT_NO_FATAL_FAILURE(showDialog());
  ASSERT_NO_FATAL_FAILURE(transfer({"a"}));

  EXPECT_EQ(modelNames(right), (std::vector<std::string>{"a", "a (copy)", "c", "a (copy) (copy)"}));
  EXPECT_EQ(rowTexts(*rightModels), (QStringList{"a", "a (copy)", "a (copy) (copy)", "c"}));
  EXPECT_EQ(itemSections(right, model(right, "a (copy) (copy)")), (std::vector<int>{0, 2}));
  EXPECT_EQ(model(right, "a").getNumItems(), 1);
  EXPECT_TRUE(right.history()->isUndoable());
}

TEST_F(ModelConflicts, AppendAddsTheItemsAndTheModelKeepsItsOwnProperties) {
  model(left, "a").getItem(0)->getProperties().setLineWidth(4.0f);
  prompter.dialogs.push_back(answer("Append"));
  ASSERT_NO_FATAL_FAILURE(showDialog());
  ASSERT_NO_FATAL_FAILURE(transfer({"a"}));

  Model& a = model(right, "a");
  EXPECT_EQ(modelNames(right), (std::vector<std::string>{"a", "a (copy)", "c"}));
  EXPECT_EQ(a.getProperties().getGeometry(), MPrimitive::Polyline);
  EXPECT_EQ(a.getItemProperties().getColor(), (Vector<int>{0, 128, 255}));
  EXPECT_EQ(itemSections(right, a), (std::vector<int>{1, 0, 2}));
  // Appended items show the target model's defaults: nothing of their own.
  EXPECT_EQ(a.getItem(1)->getProperties(), ModelItemProperties());
  EXPECT_EQ(a.getItem(1)->getSlice(), right.getSlice(0));
  EXPECT_TRUE(right.isModified());
}

TEST_F(ModelConflicts, OneAnswerForAllServesEveryConflictOfTheTransfer) {
  const struct {
    const char* button;
    int models;
    int itemsOfA;
  } cases[] = {{"Append", 3, 3}, {"Cancel", 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    prompter.asked.clear();
    prompter.dialogs.push_back(answer(c.button, true));
    ASSERT_NO_FATAL_FAILURE(showDialog());
    ASSERT_NO_FATAL_FAILURE(transfer({"a", "c"}));
    EXPECT_EQ(prompter.askedOf("dialog").size(), 1u);
    EXPECT_EQ(right.getNumModels(), c.models);
    EXPECT_EQ(model(right, "a").getNumItems(), c.itemsOfA);
    EXPECT_EQ(model(right, "c").getNumItems(), c.itemsOfA == 1 ? 0 : 1);
    dialog.reset();
    // Undo the append for the next case.
    while (model(right, "a").getNumItems() > 1) delete model(right, "a").getItem(1);
    while (model(right, "c").getNumItems() > 0) delete model(right, "c").getItem(0);
  }
}

// A transfer's source is the chosen row's own model, whatever other model
// of the source has its name; the target's model of that name is found by
// name, as the question is asked by name. On the left: "zz" red (an item
// on s0), then "zz" blue (items on s1 and s2), then a model whose name is
// not valid UTF-8 (Latin-1), shown with a replacement character.
TEST_F(ModelExchange, ASourceIsTheRowsOwnModelWhereNamesRepeat) {
  Model& red = appendModel(left, MPrimitive::Polygon, "zz");
  red.getItemProperties().setColor(Vector<int>{255, 0, 0});
  addItem(red, *left.getSlice(0), circlePixels(5, 8.0, 20.0, 20.0));
  Model& blue = appendModel(left, MPrimitive::Polygon, "zz");
  blue.getItemProperties().setColor(Vector<int>{0, 0, 255});
  addItem(blue, *left.getSlice(1), circlePixels(6, 8.0, 20.0, 20.0));
  addItem(blue, *left.getSlice(2), circlePixels(7, 8.0, 20.0, 20.0));
  const std::string latin1 = "a \xe4";
  addItem(appendModel(left, MPrimitive::Polypoint, latin1), *left.getSlice(2), Pixels{{3, 3}});
  ASSERT_NO_FATAL_FAILURE(showDialog());
  ASSERT_TRUE(clickListRow(*leftStacks, "left"));
  ASSERT_TRUE(clickListRow(*rightStacks, "right"));
  ASSERT_EQ(rowsShowing(*leftModels, "zz").size(), 2);
  const auto transferLeftRows = [&](const std::vector<QListWidgetItem*>& rows) {
    for (std::size_t k = 0; k < rows.size(); ++k)
      clickListRow(*leftModels, *rows[k], k == 0 ? Qt::NoModifier : Qt::ControlModifier);
    ASSERT_TRUE(toRight->isEnabled());
    QTest::mouseClick(toRight, Qt::LeftButton);
  };
  const auto blueOnRight = [&] {
    const Model& copy = model(right, "zz");
    return copy.getItemProperties().getColor() == Vector<int>{0, 0, 255};
  };

  // The lower "zz" and the Latin-1 model, neither in the target.
  ASSERT_NO_FATAL_FAILURE(transferLeftRows(
      {rowsShowing(*leftModels, "zz")[1], rowsShowing(*leftModels, "a \uFFFD")[0]}));
  EXPECT_TRUE(prompter.asked.empty());
  ASSERT_GE(right.findModel("zz"), 0);
  EXPECT_TRUE(blueOnRight());
  EXPECT_EQ(itemSections(right, model(right, "zz")), (std::vector<int>{1, 2}));
  ASSERT_EQ(modelNames(right), (std::vector<std::string>{"zz", latin1}));
  EXPECT_EQ(model(right, latin1).getNumItems(), 1);

  // The upper "zz" appended to the target's "zz".
  prompter.dialogs.push_back(answer("Append"));
  ASSERT_NO_FATAL_FAILURE(transferLeftRows({rowsShowing(*leftModels, "zz")[0]}));
  ASSERT_EQ(prompter.askedOf("dialog").size(), 1u);
  EXPECT_EQ(prompter.asked.back().title, "Action for zz");
  EXPECT_EQ(itemSections(right, model(right, "zz")), (std::vector<int>{1, 2, 0}));

  // The lower "zz" replaces it; the target's row then stands for the copy,
  // which goes back to the left as a duplicate.
  prompter.dialogs.push_back(answer("Replace"));
  ASSERT_NO_FATAL_FAILURE(transferLeftRows({rowsShowing(*leftModels, "zz")[1]}));
  ASSERT_EQ(modelNames(right), (std::vector<std::string>{latin1, "zz"}));
  EXPECT_TRUE(blueOnRight());
  EXPECT_EQ(itemSections(right, model(right, "zz")), (std::vector<int>{1, 2}));
  EXPECT_EQ(rowTexts(*rightModels), (QStringList{"a \uFFFD", "zz"}));
  prompter.dialogs.push_back(answer("Duplicate"));
  ASSERT_TRUE(clickListRow(*rightModels, "zz"));
  ASSERT_TRUE(toLeft->isEnabled());
  QTest::mouseClick(toLeft, Qt::LeftButton);
  ASSERT_EQ(modelNames(left), (std::vector<std::string>{"zz", "zz", latin1, "zz (copy)"}));
  const Model& back = model(left, "zz (copy)");
  EXPECT_EQ(back.getItemProperties().getColor(), (Vector<int>{0, 0, 255}));
  EXPECT_EQ(itemSections(left, back), (std::vector<int>{1, 2}));
}

TEST_F(ModelExchange, TheDialogOpensAtItsStoredPlaceOrAtAThirdOfTheDesktop) {
  QSettings().remove("modelTransferDialog");
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  {
    VDXModelExchangeDialog first(nullptr);
    EXPECT_EQ(first.size(), QSize(static_cast<int>(std::floor(desktop.width() / 3.0 + 0.5)),
                                  static_cast<int>(std::floor(desktop.height() / 3.0 + 0.5))));
    first.show();
    first.resize(633, 522);
    first.move(40, 50);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(QSettings().value("modelTransferDialog/size").toSize(), QSize(633, 522));
  VDXModelExchangeDialog second(nullptr);
  EXPECT_EQ(second.size(), QSize(633, 522));
  EXPECT_EQ(second.pos(), QSettings().value("modelTransferDialog/pos").toPoint());
}

}  // namespace
