// The model dialog driven through its widgets: its four modes, models
// created, renamed, edited one or several at a time and deleted, the name
// check with its warning boxes, values the boxes cannot show kept, and the
// undo history cleared before a model dies.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/core/vdxeventclient.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstepguard.h"
#include "app/models/vdxmodeldialog.h"
#include "app/models/vdxmodelitempropertieseditor.h"
#include "app/models/vdxmodelnameeditor.h"
#include "app/models/vdxmodelpropertieseditor.h"
#include "app/models/vdxoptionalspinbox.h"
#include "app/views/vdxmodellistwidget.h"
#include "support/editedstack.h"
#include "support/scriptedprompter.h"

namespace {

// Records the model events of the bus: "create <name>", "delete <name>",
// "properties <name>".
class ModelEventLog : public VDXEventClient {
 public:
  QStringList lines;
  std::vector<ModelProperties> oldProperties;
  void modelCreateEvent(VDXModelCreateEvent& e) override { add("create", e.getModel()); }
  void modelDeleteEvent(VDXModelDeleteEvent& e) override { add("delete", e.getModel()); }
  void modelPropertiesEvent(VDXModelPropertiesEvent& e) override {
    add("properties", e.getModel());
    oldProperties.push_back(e.getOldProperties());
  }

 private:
  void add(const char* kind, Model& model) {
    lines << QString::fromLatin1(kind) + " " + QString::fromStdString(model.getName());
  }
};

class ModelsDialog : public testing::Test {
 protected:
  void open(VDXStack& stack) {
    dialog = std::make_unique<VDXModelDialog>(nullptr);
    dialog->setStack(stack);
    dialog->show();
    list = dialog->findChild<VDXModelListWidget*>();
    name = dialog->findChild<VDXModelNameEditor*>()->findChild<QLineEdit*>();
    properties = dialog->findChild<VDXModelPropertiesEditor*>();
    items = dialog->findChild<VDXModelItemPropertiesEditor*>();
  }
  void open() { open(edited.stack); }

  QPushButton& button(const QString& text) {
    for (QPushButton* const b : dialog->findChildren<QPushButton*>())
      if (b->text() == text) return *b;
    throw std::logic_error("no button " + text.toStdString());
  }
  void press(const QString& text) { QTest::mouseClick(&button(text), Qt::LeftButton); }
  // Clicks the rows of the names, Ctrl held after the first.
  void pick(const QStringList& names) {
    for (int k = 0; k < names.size(); ++k) {
      const QList<QListWidgetItem*> rows = list->findItems(names[k], Qt::MatchExactly);
      ASSERT_FALSE(rows.isEmpty()) << names[k].toStdString();
      QTest::mouseClick(list->viewport(), Qt::LeftButton,
                        k == 0 ? Qt::NoModifier : Qt::ControlModifier,
                        list->visualItemRect(rows.front()).center());
    }
  }
  void typeName(const QString& text) {
    name->selectAll();
    QTest::keyClicks(name, text);
  }
  // The spin boxes of the model box: opacity, shininess, mesh width and
  // height.
  VDXOptionalSpinBox& modelSpin(int k) {
    return *properties->findChildren<VDXOptionalSpinBox*>()[k];
  }
  static void typeInto(QSpinBox& spin, int value) {
    spin.selectAll();
    QTest::keyClicks(&spin, QString::number(value));
  }
  // What is enabled: the list, the buttons, the three boxes and the
  // geometry combo.
  QStringList enabled() {
    QStringList on;
    if (list->isEnabled()) on << "list";
    for (const char* text : {"New", "Delete", "Apply", "Cancel"})
      if (button(text).isEnabled()) on << text;
    if (name->isEnabled()) on << "name";
    if (properties->isEnabled()) on << "properties";
    if (items->isEnabled()) on << "items";
    if (properties->isEnabled() && properties->findChild<QComboBox*>()->isEnabled())
      on << "geometry";
    return on;
  }
  QStringList rows() {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
  }
  Model& model(const std::string& modelName) {
    return *edited.stack.getModel(edited.stack.findModel(modelName));
  }

  EditedStack edited{64, 64, 2};
  std::unique_ptr<VDXModelDialog> dialog;
  VDXModelListWidget* list = nullptr;
  QLineEdit* name = nullptr;
  VDXModelPropertiesEditor* properties = nullptr;
  VDXModelItemPropertiesEditor* items = nullptr;
};

TEST_F(ModelsDialog, NewProposesTheNextNumberAndApplyAddsTheModel) {
  VDXStack empty;
  empty.setName("bare");
  ModelEventLog events;
  open(empty);
  EXPECT_EQ(dialog->windowTitle(), "Models for stack \"bare\"");
  EXPECT_EQ(rows(), QStringList());
  EXPECT_EQ(enabled(), QStringList({"list", "New"}));
  press("New");
  EXPECT_EQ(name->text(), "Model 1");
  EXPECT_EQ(enabled(), QStringList({"Apply", "Cancel", "name", "properties", "items", "geometry"}));
  EXPECT_EQ(properties->properties().getSurfaceOpacity(), 255.0f);
  // A name typed with blanks around and between its words.
  typeName("  nuclei  of   cells ");
  modelSpin(0).selectAll();
  typeInto(modelSpin(0), 100);
  press("Apply");
  ASSERT_EQ(empty.getNumModels(), 1);
  const Model& added = *empty.getModel(0);
  EXPECT_EQ(added.getName(), "nuclei of cells");
  EXPECT_EQ(added.getProperties().getSurfaceOpacity(), 100.0f);
  EXPECT_EQ(added.getProperties().getGeometry(), MPrimitive::Polygon);
  EXPECT_TRUE(added.getItemProperties() == Model().getItemProperties());
  EXPECT_TRUE(empty.isModified());
  EXPECT_EQ(rows(), QStringList({"nuclei of cells"}));
  EXPECT_EQ(events.lines, QStringList({"create nuclei of cells"}));
  EXPECT_EQ(enabled(), QStringList({"list", "New"}));

  // Cancel drops the new model; so does closing the dialog.
  press("New");
  EXPECT_EQ(name->text(), "Model 2");
  press("Cancel");
  press("New");
  button("Close").click();
  EXPECT_EQ(empty.getNumModels(), 1);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// A new or renamed model must get a name no other model of the stack has,
// not empty, and one a stack file can hold; a proposed name is no
// exception.
TEST_F(ModelsDialog, TheNameCheckRefusesDuplicateEmptyAndUnsavableNames) {
  appendModel(edited.stack, MPrimitive::Polygon, "Model 5");
  open();
  struct Case {
    const char* name;
    QStringList pick;     // empty: a new model
    const char* typed;    // null: left as proposed
    const char* refusal;  // null: accepted
  };
  const Case cases[] = {
      {"the proposed name of another model",
       {},
       nullptr,
       "Error: duplicate identifier.\n\n   A model named Model 5 already exists in this stack.\n"
       "   Please enter another model name."},
      {"a blank name",
       {},
       "   ",
       "Error: missing identifier.\n\n   The model name is empty.\n   Please enter a model name."},
      {"a literal escape word",
       {},
       "a __SC__ b",
       "Error: invalid identifier.\n\n   The model name cannot be saved in a stack file.\n"
       "   Please enter another model name."},
      {"renaming to another model's name",
       {"lines"},
       "contours",
       "Error: duplicate identifier.\n\n   A model named contours already exists in this stack.\n"
       "   Please enter another model name."},
      {"renaming to its own name", {"lines"}, "lines", nullptr},
      {"renaming", {"lines"}, "open lines", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompter prompter;
    const int models = edited.stack.getNumModels();
    if (c.pick.isEmpty()) {
      press("New");
      EXPECT_EQ(name->text(), QString("Model %1").arg(models + 1));
    } else {
      pick(c.pick);
    }
    if (c.typed != nullptr) typeName(c.typed);
    press("Apply");
    if (c.refusal == nullptr) {
      EXPECT_TRUE(prompter.asked.empty());
      continue;
    }
    ASSERT_EQ(prompter.askedOf("message").size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Veldra");
    EXPECT_EQ(prompter.asked[0].text, c.refusal);
    EXPECT_EQ(edited.stack.getNumModels(), models);
    EXPECT_TRUE(button("Apply").isEnabled()) << "the mode stays, with the edits";
    press("Cancel");
  }
  EXPECT_EQ(model("open lines").getProperties().getGeometry(), MPrimitive::Polyline);
  EXPECT_EQ(rows(), QStringList({"Model 5", "contours", "open lines", "points"}));
  EXPECT_EQ(edited.stack.findModel("lines"), -1);
}

// Several models show the attributes they share; an Apply gives each of
// them what the user changed and leaves the rest, even values the boxes
// show rounded or clamped.
TEST_F(ModelsDialog, EditingSeveralModelsChangesOnlyWhatWasEdited) {
  model("contours").getProperties().setSurfaceOpacity(255.0f);
  model("lines").getProperties().setSurfaceOpacity(127.5f);
  model("lines").getItemProperties().setLineWidth(1.5f);
  model("lines").getProperties().setQuadMeshWidth(2000);
  open();
  pick({"lines"});
  EXPECT_EQ(enabled(), QStringList({"list", "Delete", "name", "properties", "items"}));
  EXPECT_EQ(modelSpin(0).text(), "127");
  EXPECT_EQ(modelSpin(2).value(), 1000);

  pick({"contours", "lines"});
  EXPECT_EQ(enabled(), QStringList({"list", "Delete", "properties", "items"}));
  EXPECT_EQ(name->text(), "");
  EXPECT_EQ(modelSpin(0).value(), -1) << "different opacities show blank";
  ModelEventLog events;
  typeInto(modelSpin(1), 77);
  EXPECT_EQ(enabled(), QStringList({"Apply", "Cancel", "properties", "items"}));
  press("Apply");
  EXPECT_EQ(model("contours").getProperties().getSurfaceOpacity(), 255.0f);
  EXPECT_EQ(model("lines").getProperties().getSurfaceOpacity(), 127.5f);
  EXPECT_EQ(model("lines").getProperties().getQuadMeshWidth(), 2000u);
  EXPECT_EQ(model("lines").getItemProperties().getLineWidth(), 1.5f);
  for (const char* m : {"contours", "lines"})
    EXPECT_EQ(model(m).getProperties().getSurfaceShininess(), 77.0f);
  EXPECT_EQ(events.lines, QStringList({"properties contours", "properties lines"}));
  ASSERT_EQ(events.oldProperties.size(), 2u);
  EXPECT_EQ(events.oldProperties[1].getSurfaceShininess(), 32.0f);
  EXPECT_EQ(model("contours").getName(), "contours") << "several models: no renaming";
  EXPECT_EQ(enabled(), QStringList({"list", "Delete", "properties", "items"}));

  // Cancel shows the models again, the edits dropped.
  typeInto(modelSpin(1), 5);
  press("Cancel");
  EXPECT_EQ(modelSpin(1).value(), 77);
  EXPECT_EQ(model("lines").getProperties().getSurfaceShininess(), 77.0f);
}

// A model name too long to lay out (stack files may hold one) shows cut,
// with the cut mark, in the list and, read-only, in the name box; editing
// the model's properties keeps its name whole.
TEST_F(ModelsDialog, ANameTooLongToShowIsShownCutAndKeptWhole) {
  Model& lines = model("lines");
  const std::string longName = "L" + std::string(100'000, 'l');
  lines.setName(longName);
  open();
  const QString shown = "L" + QString(VDXShownText::kNameLength - 1, QLatin1Char('l')) +
                        QChar(VDXShownText::kCutMark);
  int row = 0;
  while (row < list->count() && !list->item(row)->text().startsWith("L")) ++row;
  ASSERT_LT(row, list->count());
  EXPECT_TRUE(list->item(row)->text() == shown) << list->item(row)->text().size() << " characters";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(row)).center());
  EXPECT_TRUE(name->text() == shown) << name->text().size() << " characters";
  EXPECT_TRUE(name->isReadOnly());
  typeInto(modelSpin(1), 77);
  press("Apply");
  EXPECT_EQ(lines.getProperties().getSurfaceShininess(), 77.0f);
  EXPECT_TRUE(lines.getName() == longName) << lines.getName().size() << " characters";
}

TEST_F(ModelsDialog, AColourChosenAndThenCancelledKeepsTheFormerColour) {
  open();
  pick({"points"});
  ScriptedPrompter prompter;
  prompter.colors = {QColor(10, 20, 30)};
  QTest::mouseClick(items->findChild<QPushButton*>(), Qt::LeftButton);
  QTest::mouseClick(items->findChild<QPushButton*>(), Qt::LeftButton);
  EXPECT_EQ(prompter.askedOf("color").size(), 2u);
  press("Apply");
  EXPECT_EQ(model("points").getItemProperties().getColor(), (Vector<int>{10, 20, 30}));
}

// Deleting asks only when items would go, names the first model chosen,
// and clears the undo history first: its steps may name the items.
TEST_F(ModelsDialog, DeleteAsksWhenItemsGoAndClearsTheHistory) {
  ModelItem& first = addItem(*edited.contours, edited.slice(0), Pixels{{1, 1}, {9, 1}, {5, 9}});
  addItem(*edited.contours, edited.slice(1), Pixels{{1, 1}, {9, 1}, {5, 9}});
  ModelItem& line = addItem(*edited.lines, edited.slice(0), Pixels{{1, 20}, {30, 20}});
  appendModel(edited.stack, MPrimitive::Polygon, "empty");
  {
    VDXActionHistory& history = *edited.stack.history();
    VDXStepGuard step(history);
    history.push(std::make_unique<VDXItemDeletionAction>(first), true);
    step.close();
  }
  ASSERT_TRUE(edited.stack.history()->isUndoable());
  open();
  ScriptedPrompter prompter;
  ModelEventLog events;

  pick({"lines", "contours"});
  press("Delete");
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Confirm deletion");
  EXPECT_EQ(prompter.asked[0].text, "Deleting models \"lines, etc.\" will delete 2 item(s).");
  EXPECT_EQ(edited.stack.getNumModels(), 4) << "not confirmed";
  EXPECT_TRUE(edited.stack.history()->isUndoable());

  prompter.dialogs.push_back([](QDialog& box) {
    for (QAbstractButton* const b : static_cast<QMessageBox&>(box).buttons())
      if (b->text() == "Delete") b->click();
    return 0;
  });
  pick({"contours"});
  press("Delete");
  EXPECT_EQ(prompter.asked.back().text, "Deleting model \"contours\" will delete 1 item(s).");
  EXPECT_EQ(edited.stack.findModel("contours"), -1);
  EXPECT_EQ(edited.slice(0).getNumItems(), 1);
  EXPECT_EQ(edited.slice(0).getItem(0), &line);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  EXPECT_FALSE(edited.stack.history()->isRedoable());

  pick({"empty"});
  press("Delete");
  EXPECT_EQ(prompter.asked.size(), 2u) << "no items: no question";
  EXPECT_EQ(events.lines, QStringList({"delete contours", "delete empty"}));
  EXPECT_EQ(rows(), QStringList({"lines", "points"}));
  EXPECT_EQ(enabled(), QStringList({"list", "New"}));
  edited.stack.history()->undo();
  EXPECT_TRUE(edited.stack.isModified());
}

}  // namespace
