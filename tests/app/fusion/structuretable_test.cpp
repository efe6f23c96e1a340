// The surface structure table's cell edits, the button that computes
// errors, and the search for the resampling values of a target error.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "app/fusion/vdxfusionconfigdialog.h"
#include "app/fusion/vdxfusionconfigdialogmediator.h"
#include "app/fusion/vdxfusionconfigdialogstructurepanel.h"
#include "app/fusion/vdxfusionstructuretable.h"
#include "app/fusion/vdxresamplingsearch.h"
#include "app/views/vdxstacklistwidget.h"
#include "support/openstacks.h"
#include "support/renderstacks.h"
#include "support/scriptedprompter.h"
#include "support/widgetdriving.h"

namespace {

// One table-driven case: the text typed into a column (1 height, 2 width, 3 error), the row's
// three texts afterwards, and the expected signal counts.
struct CellEdit {
  const char* what;
  int column;
  const char* typed;
  // The row afterwards: height, width, error texts.
  const char* height;
  const char* width;
  const char* error;
  // How often resamplingValuesChanged and resamplingErrorChanged fire during this one edit.
  int valuesSignals;
  int errorSignals;
};

}  // namespace

// Each edit runs on a fresh table whose only row reads height 15, width 80 and error 0.5. The
// expected rows show the outcomes: typed heights of 1 or text, a width of 2, and errors of 0, -1
// or text put the old text back and emit nothing. A height or width of 1000 is kept, clears the
// error and emits one values signal. A target of 0.25 emits one error signal and shows "Wait..."
// in both dimensions.
TEST(VDXFusionStructureTable, EditsAreTakenOrPutBackByTheirRanges) {
  const CellEdit edits[] = {
      {"height 1", 1, "1", "15", "80", "0.5", 0, 0},
      {"height as text", 1, "many", "15", "80", "0.5", 0, 0},
      {"width 2", 2, "2", "15", "80", "0.5", 0, 0},
      {"height 1000", 1, "1000", "1000", "80", "", 1, 0},
      {"width 1000", 2, "1000", "15", "1000", "", 1, 0},
      {"error 0", 3, "0", "15", "80", "0.5", 0, 0},
      {"error -1", 3, "-1", "15", "80", "0.5", 0, 0},
      {"error as text", 3, "small", "15", "80", "0.5", 0, 0},
      {"target 0.25", 3, "0.25", "Wait...", "Wait...", "0.25", 0, 1},
  };
  for (const CellEdit& edit : edits) {
    SCOPED_TRACE(edit.what);
    // A new table and structure per case, so no case sees the result or the signal connections of
    // an earlier one.
    VDXFusionStructureTable table(nullptr);
    VDXFusionSurfaceStructure<float> structure;
    structure.setName("brain");
    structure.setResamplingHeight(15);
    structure.setResamplingWidth(80);
    structure.setResamplingError(0.5f);
    table.appendStructure(structure);
    int values = 0;
    int errors = 0;
    QObject::connect(&table, &VDXFusionStructureTable::resamplingValuesChanged,
                     [&](VDXFusionSurfaceStructure<float>&) { ++values; });
    QObject::connect(&table, &VDXFusionStructureTable::resamplingErrorChanged,
                     [&](VDXFusionSurfaceStructure<float>&) { ++errors; });
    // The checks read straight after setText, so the table handles the changed item inside this
    // call.
    table.item(0, edit.column)->setText(edit.typed);
    EXPECT_EQ(table.item(0, 1)->text(), edit.height);
    EXPECT_EQ(table.item(0, 2)->text(), edit.width);
    EXPECT_EQ(table.item(0, 3)->text(), edit.error);
    EXPECT_EQ(values, edit.valuesSignals);
    EXPECT_EQ(errors, edit.errorSignals);
    // No cell edit may touch the reference flag, which belongs to column 0 alone.
    EXPECT_FALSE(structure.isReference());
  }
}

TEST(VDXFusionStructureTable, TheCheckBoxChangesTheReferenceFlagOnly) {
  VDXFusionStructureTable table(nullptr);
  VDXFusionSurfaceStructure<float> structure;
  structure.setResamplingHeight(4);
  structure.setResamplingWidth(9);
  table.appendStructure(structure);
  EXPECT_EQ(table.item(0, 3)->text(), "") << "an error below 0 is shown empty";
  // Column 0 holds only a check box, so its text cannot be edited.
  EXPECT_FALSE(table.item(0, 0)->flags() & Qt::ItemIsEditable);
  int flags = 0;
  QObject::connect(&table, &VDXFusionStructureTable::referenceFlagChanged,
                   [&](VDXFusionSurfaceStructure<float>&) { ++flags; });
  table.item(0, 0)->setCheckState(Qt::Checked);
  // The flag changes on the local structure itself, so the table works on the object that was
  // appended.
  EXPECT_TRUE(structure.isReference());
  table.item(0, 0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(structure.isReference());
  // Two toggles give two signals, and the resampling values below are left as they were.
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(structure.getResamplingHeight(), 4);
  EXPECT_EQ(structure.getResamplingWidth(), 9);
  EXPECT_LT(structure.getResamplingError(), 0.0f);
}

// Two stacks of the server sharing "brain": three circles of 20 vertices,
// 10 units apart.
struct StructureSearchStacks {
  StructureSearchStacks() {
    for (const char* name : {"a", "b"}) {
      VDXStack& stack = OpenStacksScope::server().addStack(makeRenderStack(name, 3));
      appendCircleModel(stack, "brain", 3, 40, 20);
    }
  }
  // Members are constructed before the constructor body runs, so the scope already exists when the
  // stacks are added to the server.
  OpenStacksScope scope;
};

// The dialog shows both stacks selected.
class StructureSearchTest : public ::testing::Test {
 protected:
  StructureSearchTest() {
    dialog_.show();
    auto* const list = dialog_.stackList().findChild<QListWidget*>();
    clickListRow(*list, "a");
    // Ctrl-click adds b to the selection, so the panel shows brain as a structure with one
    // instance in each stack.
    clickListRow(*list, "b", Qt::ControlModifier);
  }

  VDXFusionSurfaceStructure<float>& brain() {
    QTableWidget& table = dialog_.structurePanel().table();
    // The structure is reached through the pointer kept in the UserRole data of row 0, column 0,
    // so the test reads the object the dialog edits.
    return *table.item(0, 0)->data(Qt::UserRole).value<VDXFusionSurfaceStructure<float>*>();
  }

  StructureSearchStacks stacks_;
  ScriptedPrompter prompter_;
  // The dialog is declared last, so it is built after the stacks and the prompter exist and
  // destroyed before them.
  VDXFusionConfigDialog dialog_{nullptr};
};

// New values clear the error and enable the button; computing fills the
// error (the search's largest error of those values) and disables it.
TEST_F(StructureSearchTest, TheButtonComputesTheErrorOfTypedValues) {
  QTableWidget& table = dialog_.structurePanel().table();
  QPushButton& button = dialog_.structurePanel().errorButton();
  // No values have been typed yet, so there is nothing to compute.
  EXPECT_FALSE(button.isEnabled());
  table.item(0, 2)->setText("8");
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(table.item(0, 3)->text(), "");
  // Selecting the row must not change the button's state.
  table.selectRow(0);
  EXPECT_TRUE(button.isEnabled());
  button.click();
  const float error = brain().getResamplingError();
  EXPECT_GT(error, 0.0f);
  EXPECT_EQ(table.item(0, 3)->text(), QString::number(error, 'g', 6));
  EXPECT_FALSE(button.isEnabled());
  // The search is rebuilt from the mediator's two instances of brain, to check the dialog's result
  // independently.
  const VDXResamplingSearch search(dialog_.mediator().surfaceStructureInstances(brain()));
  EXPECT_EQ(search.numInstances(), 2);
  // The stored error is exactly errorOf at height 3 and the typed width 8.
  EXPECT_EQ(error, search.errorOf(3, 8));
}

// A target every width meets ends on widths 3 and 4, keeping the smaller
// error (3 on a tie), with the height its evaluation gave.
TEST_F(StructureSearchTest, AGenerousTargetEndsOnTheSmallestWidths) {
  // Typing into the error column sets a target, and the search runs within setText.
  dialog_.structurePanel().table().item(0, 3)->setText("1000000");
  const VDXResamplingSearch search(dialog_.mediator().surfaceStructureInstances(brain()));
  const auto three = search.evaluate(3);
  const auto four = search.evaluate(4);
  // Using <= makes a tie go to width 3.
  const int expected = three.error <= four.error ? 3 : 4;
  EXPECT_EQ(brain().getResamplingWidth(), expected);
  const auto kept = expected == 3 ? three : four;
  EXPECT_EQ(brain().getResamplingHeight(), kept.height);
  EXPECT_EQ(brain().getResamplingError(), kept.error);
  EXPECT_GE(brain().getResamplingHeight(), 2);
  // A target that is reached opens no message box.
  EXPECT_TRUE(prompter_.askedOf("message").empty());
}

// A target no width reaches stops at width 1000 and says so, instead of
// doubling the width for ever.
TEST_F(StructureSearchTest, AnUnreachableTargetEndsAtTheLargestWidth) {
  // A target of 1e-9 is one the search cannot reach.
  dialog_.structurePanel().table().item(0, 3)->setText("1e-9");
  EXPECT_EQ(brain().getResamplingWidth(), 1000);
  EXPECT_GE(brain().getResamplingHeight(), 2);
  EXPECT_LE(brain().getResamplingHeight(), 1000);
  EXPECT_GT(brain().getResamplingError(), 1e-9f);
  const auto messages = prompter_.askedOf("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Resampling");
  EXPECT_EQ(messages[0].text,
            "Target error 1e-09 cannot be reached; smallest error " +
                QString::number(brain().getResamplingError(), 'g', 6) + " at width 1000.");
  // The width cell shows the width where the search stopped.
  EXPECT_EQ(dialog_.structurePanel().table().item(0, 2)->text(), "1000");
}
