// The normalisation configuration dialog offscreen: the structures common
// to the selected stacks, the OK rules with the reasons the dialog shows
// for a refusal, the strategy shown and read back, what the dialog hands
// over when no structure is a reference, and the mediator on a plain
// widget.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>

#include "app/core/vdxshowntext.h"
#include "app/fusion/vdxfusion.h"
#include "app/fusion/vdxfusionconfigdialog.h"
#include "app/fusion/vdxfusionconfigdialogmediator.h"
#include "app/fusion/vdxfusionconfigdialogstructurepanel.h"
#include "app/fusion/vdxfusionstrategypanel.h"
#include "app/fusion/vdxfusionstructuretable.h"
#include "app/views/vdxstacklistwidget.h"
#include "support/fusiondriving.h"
#include "support/movedspecimens.h"
#include "support/openstacks.h"
#include "support/renderstacks.h"
#include "support/scriptedprompter.h"
#include "support/widgetdriving.h"

namespace {

// A contour model of `contours` circles of `vertices` vertices, one per
// section from the first.
Model& configDialogContours(VDXStack& stack, const std::string& name, int contours, int vertices,
                            MPrimitive geometry = MPrimitive::Polygon) {
  Model& model = appendModel(stack, geometry, name);
  for (int s = 0; s < contours; ++s)
    addItem(model, *stack.getSlice(s), circlePixels(vertices, 40 + s, 100, 100));
  return model;
}

// The reason the dialog shows under its panels; empty when it shows none.
QString shownReason(const VDXFusionConfigDialog& dialog) {
  const QLabel& label = dialog.reasonLabel();
  return label.isVisibleTo(&dialog) ? label.text() : QString();
}

}  // namespace

class FusionConfigDialogTest : public ::testing::Test {
 protected:
  VDXStack& openStack(const std::string& name) {
    return OpenStacksScope::server().addStack(makeRenderStack(name, 16));
  }

  // Selects the stacks' rows, the first alone and the others added.
  static void selectStacks(VDXFusionConfigDialog& dialog, const QStringList& names) {
    auto* const list = dialog.stackList().findChild<QListWidget*>();
    list->clearSelection();
    for (int k = 0; k < names.size(); ++k)
      ASSERT_TRUE(clickListRow(*list, names[k], k == 0 ? Qt::NoModifier : Qt::ControlModifier));
  }

  static QStringList structureNames(const VDXFusionConfigDialog& dialog) {
    QStringList names;
    for (const auto& s : dialog.mediator().structures())
      names.append(QString::fromStdString(s.getName()));
    return names;
  }

  static void checkReference(VDXFusionConfigDialog& dialog, int row, bool on) {
    QTableWidget& table = dialog.structurePanel().table();
    table.item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }

  OpenStacksScope stacks_;
  ScriptedPrompter prompter_;
};

TEST_F(FusionConfigDialogTest, OpensOnTheServersStacksWithNothingChosen) {
  openStack("a");
  openStack("b");
  VDXFusionConfigDialog dialog(nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Spatial normalization configuration");
  EXPECT_EQ(dialog.nameEdit().text(), "normalization");
  EXPECT_EQ(dialog.nameEdit().selectedText(), "normalization");
  EXPECT_EQ(rowTexts(*dialog.stackList().findChild<QListWidget*>()), (QStringList{"a", "b"}));
  EXPECT_TRUE(dialog.stackList().selectedStacks().empty());
  EXPECT_FALSE(dialog.structurePanel().isEnabled());
  EXPECT_FALSE(dialog.strategyPanel().isEnabled());
  EXPECT_FALSE(dialog.okButton().isEnabled());
}

// Structures: the contour models with items of the first stack that every
// other stack holds as contour models with items; height and width the
// largest counts of contours and of vertices found.
TEST_F(FusionConfigDialogTest, TheStructuresAreTheContourModelsAllSelectedStacksShare) {
  VDXStack& a = openStack("a");
  VDXStack& b = openStack("b");
  VDXStack& c = openStack("c");
  configDialogContours(a, "brain", 12, 80);
  configDialogContours(b, "brain", 15, 64);
  configDialogContours(c, "brain", 3, 20);
  configDialogContours(a, "heart", 4, 10);
  configDialogContours(b, "heart", 4, 10, MPrimitive::Polyline);
  configDialogContours(a, "lung", 2, 10);
  configDialogContours(b, "liver", 2, 10);
  appendModel(b, MPrimitive::Polygon, "lung");  // no item

  VDXFusionConfigDialog dialog(nullptr);
  dialog.show();
  selectStacks(dialog, {"a"});
  EXPECT_TRUE(structureNames(dialog).isEmpty());
  selectStacks(dialog, {"a", "b"});
  ASSERT_EQ(structureNames(dialog), QStringList{"brain"});
  const auto brain = dialog.mediator().structures().front();
  EXPECT_EQ(brain.getResamplingHeight(), 15);
  EXPECT_EQ(brain.getResamplingWidth(), 80);
  EXPECT_LT(brain.getResamplingError(), 0.0f);
  EXPECT_FALSE(brain.isReference());
  EXPECT_TRUE(dialog.structurePanel().isEnabled());
  EXPECT_EQ(dialog.strategyPanel().templateBox().count(), 2);

  // A new selection rebuilds them: the flag set before is gone.
  checkReference(dialog, 0, true);
  EXPECT_TRUE(dialog.mediator().structures().front().isReference());
  selectStacks(dialog, {"a", "b", "c"});
  ASSERT_EQ(structureNames(dialog), QStringList{"brain"});
  EXPECT_FALSE(dialog.mediator().structures().front().isReference());
  EXPECT_FALSE(dialog.strategyPanel().isEnabled());
}

// The OK rules in their order: a blank name, fewer than two stacks; then
// enabled while no structure is a reference; else, for a pairwise
// registration, a template.
TEST_F(FusionConfigDialogTest, OkFollowsTheNameTheStacksAndTheReferences) {
  VDXStack& a = openStack("a");
  VDXStack& b = openStack("b");
  configDialogContours(a, "brain", 3, 20);
  configDialogContours(b, "brain", 3, 20);
  VDXFusionConfigDialog dialog(nullptr);
  dialog.show();
  QPushButton& ok = dialog.okButton();

  selectStacks(dialog, {"a"});
  EXPECT_FALSE(ok.isEnabled()) << "one stack";
  selectStacks(dialog, {"a", "b"});
  EXPECT_TRUE(ok.isEnabled()) << "no reference: build and average only";
  dialog.nameEdit().setText("   ");
  EXPECT_FALSE(ok.isEnabled());
  dialog.nameEdit().setText(" n ");
  EXPECT_TRUE(ok.isEnabled());

  checkReference(dialog, 0, true);
  EXPECT_TRUE(dialog.strategyPanel().isEnabled());
  EXPECT_TRUE(ok.isEnabled());

  // A pairwise registration without template; the rule is read again at
  // the next reference change, not on the panel's own edits.
  VDXFusionStrategyPanel& strategy = dialog.strategyPanel();
  strategy.registrationStep().setChecked(true);
  strategy.pairwiseButton().setChecked(true);
  strategy.templateBox().clear();
  checkReference(dialog, 0, false);
  checkReference(dialog, 0, true);
  EXPECT_FALSE(ok.isEnabled());
}

// Stack and structure names too long to lay out (stack files may hold
// them) show cut, with the cut mark, in the structure table and the
// template box; the strategy names its template stack whole.
TEST_F(FusionConfigDialogTest, LongNamesShowCutAndTheTemplateIsNamedWhole) {
  const std::string first = "A" + std::string(100'000, 'a');
  const std::string second = "B" + std::string(100'000, 'b');
  const std::string structure = "S" + std::string(100'000, 's');
  configDialogContours(openStack(first), structure, 3, 20);
  configDialogContours(openStack(second), structure, 3, 20);
  const auto shown = [](const std::string& name) {
    return QString::fromStdString(name.substr(0, VDXShownText::kNameLength)) +
           QChar(VDXShownText::kCutMark);
  };
  VDXFusionConfigDialog dialog(nullptr);
  dialog.show();
  auto* const list = dialog.stackList().findChild<QListWidget*>();
  for (int row = 0; row < list->count(); ++row) list->item(row)->setSelected(true);
  ASSERT_EQ(dialog.structurePanel().table().rowCount(), 1);
  EXPECT_TRUE(dialog.structurePanel().table().item(0, 0)->text() == shown(structure));
  checkReference(dialog, 0, true);
  QComboBox& box = dialog.strategyPanel().templateBox();
  ASSERT_EQ(box.count(), 2);
  const int index = box.findText(shown(second));
  ASSERT_GE(index, 0);
  EXPECT_TRUE(box.itemText(1 - index) == shown(first));
  box.setCurrentIndex(index);
  EXPECT_TRUE(dialog.strategyPanel().getFusionStrategy().getReferenceStack() ==
              QString::fromStdString(second));
}

// A selection that the run could not use is refused where it is made: the
// dialog says why under its greyed panels, in the engine's words, and OK
// accepts nothing; a selection that shares a structure clears the reason
// and is accepted.
TEST_F(FusionConfigDialogTest, ARefusedSelectionSaysWhyAndOkAcceptsNothing) {
  VDXStack& a = openStack("a");
  VDXStack& b = openStack("b");
  VDXStack& c = openStack("c");
  openStack("d");
  openStack("e");
  configDialogContours(a, "brain", 3, 20);
  configDialogContours(a, "heart", 3, 10);
  configDialogContours(b, "brain", 3, 20);
  configDialogContours(c, "heart", 3, 10);
  configDialogContours(c, "brain", 3, 20, MPrimitive::Polyline);

  VDXFusionConfigDialog dialog(nullptr);
  dialog.show();
  const QString fewer = "The registration needs two stacks or more, and ";
  const QString unshared = "No structure has contours in every chosen stack.\n";
  const QString remedy = "\nDraw the missing contours in those stacks, or leave them out.";
  const struct {
    QStringList stacks;
    QString reason;
  } cases[] = {
      {{}, fewer + "none was chosen.\nChoose more stacks in the list."},
      {{"a"}, fewer + "only \"a\" was chosen.\nChoose more stacks in the list."},
      {{"b", "c"},
       unshared +
           "Stack \"b\" has no contour of \"heart\".\n"
           "Stack \"c\" has no contour of \"brain\"." +
           remedy},
      {{"a", "c", "d"},
       unshared +
           "Stack \"c\" has no contour of \"brain\".\n"
           "Stack \"d\" has no contour of \"brain\", \"heart\"." +
           remedy},
      {{"d", "e"},
       unshared + "None of them has contours.\nDraw the contours of a structure in each of them."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stacks.join(", ").toStdString());
    if (!c.stacks.isEmpty()) selectStacks(dialog, c.stacks);
    EXPECT_EQ(shownReason(dialog).toStdString(), c.reason.toStdString());
    EXPECT_FALSE(dialog.structurePanel().isEnabled());
    EXPECT_FALSE(dialog.okButton().isEnabled());
    QTest::mouseClick(&dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
  }

  selectStacks(dialog, {"a", "b"});
  EXPECT_EQ(shownReason(dialog), QString());
  ASSERT_TRUE(dialog.okButton().isEnabled());
  QTest::mouseClick(&dialog.okButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(prompter_.asked.empty());
}

// OK puts the configuration to the engine's own check: a run the engine
// would refuse (here a stack whose pixel size was typed in the wrong unit)
// is refused in the dialog with the engine's reason, the choices kept for
// the user to mend; once mended, OK accepts.
TEST_F(FusionConfigDialogTest, OkRefusesWhatTheRunWouldRefuseWithItsReason) {
  VDXStack& a = openStack("a");
  VDXStack& b = openStack("b");
  configDialogContours(a, "brain", 3, 20);
  configDialogContours(b, "brain", 3, 20);
  scaleSpecimenPixelSize(b, 1e15f);
  VDXFusionConfigDialog dialog(nullptr);
  dialog.show();
  selectStacks(dialog, {"a", "b"});
  checkReference(dialog, 0, true);
  dialog.strategyPanel().alignmentStep().setChecked(true);
  dialog.strategyPanel().alignmentBox().setChecked(true);
  ASSERT_TRUE(dialog.okButton().isEnabled());

  QTest::mouseClick(&dialog.okButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.isVisible());
  const QString reason =
      "Structure \"brain\" of stack \"b\" lies more than 1e+08 units from the origin, too far "
      "for the normalization to compute with.\nCheck the pixel size and the section positions "
      "of \"b\" (\"Stack properties...\", \"Slice properties...\").";
  const std::vector<ScriptedPrompter::Question> boxes = prompter_.askedOf("message");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_EQ(boxes[0].text.toStdString(), reason.toStdString());
  EXPECT_EQ(dialog.stackList().selectedStacks(), (std::vector<VDXStack*>{&a, &b}));
  ASSERT_EQ(dialog.mediator().structures().size(), 1u);
  EXPECT_TRUE(dialog.mediator().structures().front().isReference());

  // The same words as the engine's, which the window would show after a run.
  VDXFusion engine;
  engine.setConfig(dialog.fusionConfig());
  QSignalSpy failed(&engine, &VDXFusion::failed);
  engine.run();
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.at(0).at(0).toString(), reason);

  scaleSpecimenPixelSize(b, 1e-15f);
  QTest::mouseClick(&dialog.okButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(prompter_.askedOf("message").size(), 1u);
}

TEST_F(FusionConfigDialogTest, TheStrategyShownIsReadBack) {
  VDXFusionConfigDialog dialog(nullptr);
  VDXFusionConfig<float> config;
  config.setName("normalization7");
  VDXFusionStrategy strategy;
  strategy.setAlignment(true);
  strategy.setRegistration(true);
  strategy.setRegistrationAlgorithm(VDXFusionRegistrationAlgorithm::PairwiseRegistration);
  strategy.setWarping(true);
  strategy.setWarpingModel(VDXFusionWarpingModel::ThinPlateSplineWarping);
  strategy.setPolynomialDegree(5);
  config.setStrategy(strategy);
  dialog.setConfig(config);
  EXPECT_EQ(dialog.nameEdit().text(), "normalization7");

  const VDXFusionStrategy shown = dialog.strategyPanel().getFusionStrategy();
  EXPECT_TRUE(shown.isAlignment());
  EXPECT_TRUE(shown.isRegistration());
  EXPECT_EQ(shown.getRegistrationAlgorithm(), VDXFusionRegistrationAlgorithm::PairwiseRegistration);
  EXPECT_TRUE(shown.isWarping());
  EXPECT_EQ(shown.getWarpingModel(), VDXFusionWarpingModel::ThinPlateSplineWarping);
  EXPECT_EQ(shown.getPolynomialDegree(), 5u);
  EXPECT_FALSE(dialog.strategyPanel().degreeBox().isEnabled());
  EXPECT_EQ(dialog.strategyPanel().degreeBox().minimum(), 1);
  EXPECT_EQ(dialog.strategyPanel().degreeBox().maximum(), 99);
}

// With no reference structure the strategy panel is disabled, and whatever
// it shows, the configuration handed over runs no step: the earlier
// registration is off and the summary holds only its header.
TEST_F(FusionConfigDialogTest, WithoutReferenceTheConfigurationRunsNoStep) {
  VDXStack& a = openStack("a");
  VDXStack& b = openStack("b");
  configDialogContours(a, "brain", 3, 20);
  configDialogContours(b, "brain", 3, 20);
  VDXFusionConfigDialog dialog(nullptr);
  dialog.show();
  VDXFusionConfig<float> previous;
  previous.setName("normalization2");
  VDXFusionStrategy registration;
  registration.setRegistration(true);
  registration.setAlignment(true);
  registration.setWarping(true);
  previous.setStrategy(registration);
  dialog.setConfig(previous);
  selectStacks(dialog, {"a", "b"});
  ASSERT_TRUE(dialog.okButton().isEnabled());

  const VDXFusionConfig<float> config = dialog.fusionConfig();
  EXPECT_FALSE(config.getStrategy().isAlignment());
  EXPECT_FALSE(config.getStrategy().isRegistration());
  EXPECT_FALSE(config.getStrategy().isWarping());
  EXPECT_EQ(config.getStacks(), (std::vector<VDXStack*>{&a, &b}));

  VDXFusion engine;
  engine.setConfig(config);
  engine.run();
  EXPECT_TRUE(engine.getLog().endsWith("None (N/A)<br >")) << engine.getLog().toStdString();
  EXPECT_FALSE(engine.getLog().contains("registration"));
}

// The mediator serves any widget, not only a dialog: on a plain widget it
// finds the structures of the stacks chosen and enables OK, and OK, with
// no dialog to accept, leaves the widget as it was, without a box.
TEST_F(FusionConfigDialogTest, APlainWidgetHostsTheMediator) {
  VDXStack& a = openStack("a");
  VDXStack& b = openStack("b");
  configDialogContours(a, "brain", 3, 20);
  configDialogContours(b, "brain", 3, 20);
  QWidget host;
  auto* const name = new QLineEdit(&host);
  auto* const stacks = new VDXStackListWidget(&host);
  stacks->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* const structures = new VDXFusionConfigDialogStructurePanel(&host);
  auto* const strategy = new VDXFusionStrategyPanel(&host);
  auto* const ok = new QPushButton(QStringLiteral("OK"), &host);
  auto* const reason = new QLabel(&host);
  auto* const mediator = new VDXFusionConfigDialogMediator(&host);
  EXPECT_EQ(mediator->parent(), &host);
  mediator->setNameLineEdit(*name);
  mediator->setStackListWidget(*stacks);
  mediator->setReferenceStructurePanel(*structures);
  mediator->setFusionStrategyPanel(*strategy);
  mediator->setOKButton(*ok);
  mediator->setReasonLabel(*reason);
  mediator->initialize();
  host.show();
  EXPECT_EQ(name->text(), "normalization");
  EXPECT_FALSE(strategy->isEnabled());
  EXPECT_FALSE(ok->isEnabled());

  auto* const rows = stacks->findChild<QListWidget*>();
  ASSERT_TRUE(clickListRow(*rows, "a", Qt::NoModifier));
  ASSERT_TRUE(clickListRow(*rows, "b", Qt::ControlModifier));
  ASSERT_EQ(mediator->structures().size(), 1u);
  EXPECT_TRUE(structures->isEnabled());
  ASSERT_TRUE(ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(host.isVisible());
  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_EQ(mediator->fusionConfig().getStacks(), (std::vector<VDXStack*>{&a, &b}));
}

// At its first size, with stacks of long names and a structure's error
// computed, the dialog shows every column of the structure table whole,
// headings and cells, and the template stack list the stacks' names.
TEST_F(FusionConfigDialogTest, AtItsFirstSizeTheColumnsAndTheTemplateNamesShowWhole) {
  QSettings().remove("fusionConfigDialog");
  QSettings().remove("fusionConfigDialogSplitter");
  const QStringList names{"specimen-left-hemisphere-07", "specimen-right-hemisphere-12"};
  for (const QString& name : names)
    configDialogContours(openStack(name.toStdString()), "hippocampus", 3, 20);
  VDXFusionConfigDialog dialog(nullptr);
  dialog.show();
  selectStacks(dialog, names);
  checkReference(dialog, 0, true);
  VDXFusionStructureTable& table = dialog.structurePanel().table();
  table.selectRow(0);
  dialog.structurePanel().errorButton().click();
  ASSERT_FALSE(table.item(0, 3)->text().isEmpty());
  VDXFusionStrategyPanel& strategy = dialog.strategyPanel();
  strategy.registrationStep().setChecked(true);
  strategy.pairwiseButton().setChecked(true);
  QApplication::processEvents();

  const QHeaderView& header = *table.horizontalHeader();
  const QAbstractItemView& view = table;  // where the cells' width hint is public
  for (int column = 0; column < table.columnCount(); ++column) {
    SCOPED_TRACE(column);
    EXPECT_GE(header.sectionSize(column),
              std::max(header.sectionSizeHint(column), view.sizeHintForColumn(column)));
    EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column),
              table.viewport()->width());
  }

  const QComboBox& box = strategy.templateBox();
  // Neither is cut by a panel around it.
  EXPECT_EQ(box.visibleRegion().boundingRect(), box.rect());
  EXPECT_EQ(table.visibleRegion().boundingRect(), table.rect());
  QStyleOptionComboBox option;
  option.initFrom(&box);
  const QRect field =
      box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
  ASSERT_EQ(box.count(), 2);
  for (int k = 0; k < box.count(); ++k)
    EXPECT_GE(field.width(), box.fontMetrics().horizontalAdvance(box.itemText(k)))
        << box.itemText(k).toStdString();
}
