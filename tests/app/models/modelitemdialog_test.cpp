// The item properties dialog driven through its widgets: what its buttons
// allow, exactly the attributes that differ from the model's defaults
// stored as one undo step per Apply, a point set split by a partial
// selection, and values the boxes cannot show kept.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/models/vdxmodelitemdialog.h"
#include "app/models/vdxmodelitempropertieseditor.h"
#include "app/models/vdxmodelnameeditor.h"
#include "app/models/vdxmodelpropertieseditor.h"
#include "app/models/vdxoptionalspinbox.h"
#include "support/editedstack.h"
#include "support/scriptedprompter.h"

namespace {

class ItemDialog : public testing::Test {
 protected:
  ItemDialog() {
    contour = &addItem(*edited.contours, edited.slice(), Pixels{{5, 5}, {30, 5}, {20, 30}});
    dots = &addItem(*edited.points, edited.slice(), Pixels{{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  }

  void open(ModelItem& item) {
    dialog = std::make_unique<VDXModelItemDialog>(nullptr);
    dialog->setItem(item);
    dialog->show();
    items = dialog->findChild<VDXModelItemPropertiesEditor*>();
  }
  QPushButton& button(const QString& text) {
    for (QPushButton* const b : dialog->findChildren<QPushButton*>())
      if (b->text() == text) return *b;
    throw std::logic_error("no button " + text.toStdString());
  }
  void press(const QString& text) { QTest::mouseClick(&button(text), Qt::LeftButton); }
  // "Defaults", "Apply" and "Cancel" as they are enabled.
  QStringList enabledButtons() {
    QStringList on;
    for (const char* text : {"Defaults", "Apply", "Cancel"})
      if (button(text).isEnabled()) on << text;
    return on;
  }
  // Picks a colour through the colour button.
  void chooseColor(const QColor& color) {
    ScriptedPrompter prompter;
    prompter.colors = {color};
    QTest::mouseClick(items->findChild<QPushButton*>(), Qt::LeftButton);
  }
  static ModelItemProperties colored(int r, int g, int b) {
    ModelItemProperties p;
    p.setColor(Vector<int>{r, g, b});
    return p;
  }

  EditedStack edited{64, 64, 1};
  ModelItem* contour = nullptr;
  ModelItem* dots = nullptr;
  std::unique_ptr<VDXModelItemDialog> dialog;
  VDXModelItemPropertiesEditor* items = nullptr;
};

// An item without attributes of its own shows its model's defaults, also a
// line width of 1.5 that the box shows as 1, and nothing is to apply;
// choosing a colour stores that colour alone, in one step.
TEST_F(ItemDialog, AnItemShowsItsModelsDefaultsAndStoresOnlyWhatDiffers) {
  edited.contours->getItemProperties().setLineWidth(1.5f);
  UndoTimeline& timeline = edited.startTimeline();
  open(*contour);
  EXPECT_EQ(dialog->windowTitle(), "Properties");
  EXPECT_FALSE(dialog->findChild<VDXModelNameEditor*>()->isEnabled());
  EXPECT_FALSE(dialog->findChild<VDXModelPropertiesEditor*>()->isEnabled());
  EXPECT_EQ(enabledButtons(), QStringList());
  EXPECT_EQ(items->findChildren<VDXOptionalSpinBox*>()[0]->value(), 1);

  chooseColor(QColor(0, 128, 255));
  EXPECT_EQ(enabledButtons(), QStringList({"Defaults", "Apply", "Cancel"}));
  press("Apply");
  timeline.stepRecorded();
  EXPECT_TRUE(contour->getProperties() == colored(0, 128, 255));
  EXPECT_EQ(enabledButtons(), QStringList({"Defaults"}));
  press("Apply");
  EXPECT_EQ(timeline.steps(), 1) << "nothing changed: no step";
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// Choosing the model's own colour takes the item's colour away; Defaults
// and Apply leave the item with no attributes of its own, following its
// model from then on.
TEST_F(ItemDialog, TheModelsValuesAreNotStoredAsTheItemsOwn) {
  ModelItemProperties own = colored(1, 2, 3);
  own.setPointSize(7.0f);
  contour->setProperties(own);
  UndoTimeline& timeline = edited.startTimeline();
  open(*contour);
  EXPECT_EQ(enabledButtons(), QStringList({"Defaults"}));
  chooseColor(QColor(255, 0, 0));
  press("Apply");
  timeline.stepRecorded();
  ModelItemProperties pointSizeOnly;
  pointSizeOnly.setPointSize(7.0f);
  EXPECT_TRUE(contour->getProperties() == pointSizeOnly);

  press("Defaults");
  EXPECT_EQ(enabledButtons(), QStringList({"Apply", "Cancel"}));
  press("Cancel");
  EXPECT_EQ(enabledButtons(), QStringList({"Defaults"})) << "shown again as stored";
  press("Defaults");
  press("OK");
  timeline.stepRecorded();
  EXPECT_TRUE(contour->getProperties() == ModelItemProperties());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// A point set of which some points are selected splits: the selected
// points take the new attributes, the others keep the old ones in a new
// item; one undo gives back the single item.
TEST_F(ItemDialog, APartlySelectedPointSetSplitsInOneStep) {
  UndoTimeline& timeline = edited.startTimeline();
  dots->getSelection().set(true, 1, true);
  dots->getSelection().set(true, 3, false);
  open(*dots);
  chooseColor(QColor(9, 9, 9));
  press("Apply");
  timeline.stepRecorded();
  ASSERT_EQ(edited.points->getNumItems(), 2);
  EXPECT_EQ(dots->getSize(), 2);
  EXPECT_TRUE(dots->getProperties() == colored(9, 9, 9));
  const ModelItem& rest = *edited.points->getItem(1);
  EXPECT_EQ(rest.getSize(), 2);
  EXPECT_TRUE(rest.getProperties() == ModelItemProperties());
  EXPECT_TRUE(timeline.undoAndRedoAll());
  edited.stack.history()->undo();
  EXPECT_EQ(edited.points->getNumItems(), 1);
  EXPECT_EQ(dots->getSize(), 4);
}

TEST_F(ItemDialog, SymbolsMapToTheirComboEntries) {
  const struct {
    VertexSymbol symbol;
    int index;
  } cases[] = {{VertexSymbol::Dot, 0},         {VertexSymbol::Sphere, 1},
               {VertexSymbol::Cube, 2},        {VertexSymbol::Diamond, 3},
               {VertexSymbol::Tetrahedron, 4}, {VertexSymbol::Unknown, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(VDXModelItemPropertiesEditor::vertexSymbol2Index(c.symbol), c.index);
    if (c.index >= 0) {
      EXPECT_EQ(VDXModelItemPropertiesEditor::index2VertexSymbol(c.index), c.symbol);
    }
  }
  EXPECT_EQ(VDXModelItemPropertiesEditor::index2VertexSymbol(5), VertexSymbol::Unknown);
  // Chosen with the keyboard in the dialog: Cube is two entries below Dot.
  ModelItemProperties dot;
  dot.setVertexSymbol(VertexSymbol::Dot);
  contour->setProperties(dot);
  open(*contour);
  QComboBox* const symbols = items->findChild<QComboBox*>();
  QTest::keyClick(symbols, Qt::Key_Down);
  QTest::keyClick(symbols, Qt::Key_Down);
  press("Apply");
  EXPECT_EQ(contour->getProperties().getVertexSymbol(), VertexSymbol::Cube);
}

}  // namespace
