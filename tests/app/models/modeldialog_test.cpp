// The model dialog driven through its widgets: its four modes, models
// created, renamed, edited one or several at a time and deleted, the name
// check with its warning boxes, values the boxes cannot show kept, the
// undo history cleared before a model dies, and rows that reach their own
// model where names repeat or do not come back from text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/editedstack.h"
#include "support/qtprinting.h"
#include "support/scriptedprompter.h"
#include "support/stackfile.h"
#include "support/widgetdriving.h"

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

// Answers the deletion question with "Delete".
int confirmDeletion(QDialog& box) {
  childWithText<QPushButton>(box, "Delete")->click();
  return 0;
}

// The models of the stack that have the name, in the stack's order.
std::vector<const Model*> modelsNamed(const Stack& stack, const std::string& name) {
  std::vector<const Model*> models;
  for (int k = 0; k < stack.getNumModels(); ++k)
    if (stack.getModel(k)->getName() == name) models.push_back(stack.getModel(k));
  return models;
}

// The names of the stack's models as the list shows them, sorted as the
// list sorts its rows.
QStringList shownNames(const Stack& stack) {
  QStringList names;
  for (int k = 0; k < stack.getNumModels(); ++k)
    names << QString::fromStdString(stack.getModel(k)->getName());
  std::sort(names.begin(), names.end());
  return names;
}

// Two closed models named "zz" after the stack's others, the red one first
// in the stack's order and the blue one second; the red one has two items
// on s0 and the blue one one, so that a count of items tells them apart.
struct RepeatedNames {
  explicit RepeatedNames(EditedStack& edited)
      : red(appendModel(edited.stack, MPrimitive::Polygon, "zz")),
        blue(appendModel(edited.stack, MPrimitive::Polygon, "zz")) {
    red.getItemProperties().setColor(Vector<int>{255, 0, 0});
    blue.getItemProperties().setColor(Vector<int>{0, 0, 255});
    addItem(red, edited.slice(0), Pixels{{1, 1}, {9, 1}, {5, 9}});
    addItem(red, edited.slice(0), Pixels{{11, 1}, {19, 1}, {15, 9}});
    addItem(blue, edited.slice(0), Pixels{{21, 1}, {29, 1}, {25, 9}});
  }
  Model& red;
  Model& blue;
};

// The line width of the stack's model `index` read back from the file
// (models are saved and read in the stack's order).
float savedLineWidth(const std::string& path, int index) {
  Stack read;
  StackReader().read(read, path);
  if (index >= read.getNumModels()) {
    ADD_FAILURE() << "model " << index << " not saved";
    return -1.0f;
  }
  return read.getModel(index)->getItemProperties().getLineWidth();
}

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
  // The rows showing the text, top to bottom.
  QList<QListWidgetItem*> rowsShowing(const QString& text) {
    QList<QListWidgetItem*> found;
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->text() == text) found << list->item(row);
    return found;
  }
  // The line width box.
  VDXOptionalSpinBox& lineWidthSpin() { return *items->findChildren<VDXOptionalSpinBox*>()[0]; }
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

// Of two models of one name, each row edits and renames its own: the
// upper row the first in the stack's order, the lower row the second. The
// name the model already has is no duplicate, though another model has it.
TEST_F(ModelsDialog, EditsAndRenamesReachTheRowsOwnModelAmongRepeatedNames) {
  for (const int row : {1, 0}) {
    SCOPED_TRACE(row == 0 ? "upper row" : "lower row");
    EditedStack fresh{64, 64, 2};
    const RepeatedNames zz(fresh);
    Model& chosen = row == 0 ? zz.red : zz.blue;
    Model& other = row == 0 ? zz.blue : zz.red;
    const float otherWidth = other.getItemProperties().getLineWidth();
    ScriptedPrompter prompter;
    open(fresh.stack);
    ASSERT_EQ(rowsShowing("zz").size(), 2);

    clickListRow(*list, *rowsShowing("zz")[row]);
    typeInto(lineWidthSpin(), 7);
    press("Apply");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(chosen.getItemProperties().getLineWidth(), 7.0f);
    EXPECT_EQ(other.getItemProperties().getLineWidth(), otherWidth);
    const std::string saved = fresh.path("saved.sdf");
    StackWriter().write(fresh.stack, saved);
    EXPECT_EQ(savedLineWidth(saved, fresh.stack.findModel(chosen)), 7.0f);
    EXPECT_EQ(savedLineWidth(saved, fresh.stack.findModel(other)), otherWidth);

    clickListRow(*list, *rowsShowing("zz")[row]);
    typeName("yy");
    press("Apply");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(chosen.getName(), "yy");
    EXPECT_EQ(other.getName(), "zz");
    EXPECT_EQ(rows(), shownNames(fresh.stack));
  }
}

// Delete takes the chosen rows' own models, counts their items in its
// question, and leaves the list showing what the stack holds.
TEST_F(ModelsDialog, DeleteTakesTheRowsOwnModelsAmongRepeatedNames) {
  const struct {
    const char* name;
    std::vector<int> rows;  // of the two "zz", top to bottom
    const char* question;
    std::vector<bool> kept;  // red, blue
  } cases[] = {
      {"the lower row", {1}, "Deleting model \"zz\" will delete 1 item(s).", {true, false}},
      {"the upper row", {0}, "Deleting model \"zz\" will delete 2 item(s).", {false, true}},
      {"both rows", {0, 1}, "Deleting models \"zz, etc.\" will delete 3 item(s).", {false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditedStack fresh{64, 64, 2};
    const RepeatedNames zz(fresh);
    ScriptedPrompter prompter;
    prompter.dialogs.push_back(confirmDeletion);
    open(fresh.stack);
    const QList<QListWidgetItem*> zzRows = rowsShowing("zz");
    ASSERT_EQ(zzRows.size(), 2);
    for (std::size_t k = 0; k < c.rows.size(); ++k)
      clickListRow(*list, *zzRows[c.rows[k]], k == 0 ? Qt::NoModifier : Qt::ControlModifier);
    press("Delete");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, c.question);

    // Told apart by colour: a model deleted in place of another is gone.
    std::vector<Vector<int>> kept;
    if (c.kept[0]) kept.push_back(Vector<int>{255, 0, 0});
    if (c.kept[1]) kept.push_back(Vector<int>{0, 0, 255});
    std::vector<Vector<int>> left;
    int items = 0;
    for (const Model* const m : modelsNamed(fresh.stack, "zz")) {
      left.push_back(m->getItemProperties().getColor());
      items += m->getNumItems();
    }
    EXPECT_EQ(left, kept);
    EXPECT_EQ(items, (c.kept[0] ? 2 : 0) + (c.kept[1] ? 1 : 0));
    EXPECT_EQ(fresh.slice(0).getNumItems(), items);
    EXPECT_EQ(rows(), shownNames(fresh.stack)) << "the list shows what the stack holds";
    EXPECT_EQ(fresh.stack.getNumModels(), 3 + static_cast<int>(kept.size()));
  }
}

// A model whose name is not valid UTF-8 (Latin-1 from another system)
// shows replacement characters, as does the model beside it named with
// U+FFFD itself; its row still edits, renames and deletes that model, and
// an edit of its properties alone keeps the name's bytes.
TEST_F(ModelsDialog, AModelWhoseNameIsNotUtf8IsEditedRenamedAndDeletedThroughItsRow) {
  const std::string latin1 = "zz \xe4";
  const std::string replacement = "zz \xef\xbf\xbd";
  const QString shown = QString::fromUtf8(replacement);
  // The two models after the others, the one not UTF-8 (red, with an item)
  // first.
  struct Stacked {
    Stacked()
        : notUtf8(appendModel(fresh.stack, MPrimitive::Polygon, "zz \xe4")),
          utf8(appendModel(fresh.stack, MPrimitive::Polygon, "zz \xef\xbf\xbd")) {
      addItem(notUtf8, fresh.slice(0), Pixels{{1, 1}, {9, 1}, {5, 9}});
      notUtf8.getItemProperties().setColor(Vector<int>{255, 0, 0});
      utf8.getItemProperties().setColor(Vector<int>{0, 0, 255});
    }
    EditedStack fresh{64, 64, 2};
    Model& notUtf8;
    Model& utf8;
  };

  {
    SCOPED_TRACE("properties");
    Stacked s;
    const float width = s.utf8.getItemProperties().getLineWidth();
    ScriptedPrompter prompter;
    open(s.fresh.stack);
    ASSERT_EQ(rowsShowing(shown).size(), 2);
    clickListRow(*list, *rowsShowing(shown)[0]);
    EXPECT_EQ(enabled(), QStringList({"list", "Delete", "name", "properties", "items"}));
    EXPECT_EQ(name->text(), shown);
    typeInto(lineWidthSpin(), 7);
    press("Apply");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(s.notUtf8.getItemProperties().getLineWidth(), 7.0f);
    EXPECT_EQ(s.notUtf8.getName(), latin1) << "a name untouched keeps its bytes";
    EXPECT_EQ(s.utf8.getItemProperties().getLineWidth(), width);
    EXPECT_EQ(s.utf8.getName(), replacement);
    const std::string saved = s.fresh.path("saved.sdf");
    EXPECT_NE(stackFileText(s.fresh.stack, saved).find("\"" + latin1 + "\""), std::string::npos);
    EXPECT_EQ(savedLineWidth(saved, s.fresh.stack.findModel(s.notUtf8)), 7.0f);
  }
  {
    SCOPED_TRACE("rename");
    Stacked s;
    ScriptedPrompter prompter;
    open(s.fresh.stack);
    clickListRow(*list, *rowsShowing(shown)[0]);
    typeName("yy");
    press("Apply");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(s.notUtf8.getName(), "yy");
    EXPECT_EQ(s.utf8.getName(), replacement);
    EXPECT_EQ(rows(), shownNames(s.fresh.stack));
  }
  {
    SCOPED_TRACE("delete with another row");
    Stacked s;
    ScriptedPrompter prompter;
    prompter.dialogs.push_back(confirmDeletion);
    open(s.fresh.stack);
    clickListRow(*list, *rowsShowing(shown)[0]);
    clickListRow(*list, *rowsShowing("points")[0], Qt::ControlModifier);
    press("Delete");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              "Deleting models \"" + shown + ", etc.\" will delete 1 item(s).");
    EXPECT_TRUE(modelsNamed(s.fresh.stack, latin1).empty());
    EXPECT_TRUE(modelsNamed(s.fresh.stack, "points").empty());
    EXPECT_EQ(modelsNamed(s.fresh.stack, replacement).size(), 1u);
    EXPECT_EQ(rows(), shownNames(s.fresh.stack));
    EXPECT_EQ(stackFileText(s.fresh.stack, s.fresh.path("saved.sdf")).find(latin1),
              std::string::npos);
  }
}

}  // namespace
