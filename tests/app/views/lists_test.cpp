// The stack, section and model lists: the section list's order, markers,
// icons and slider, selection made from code that stays silent, and the
// texts that follow the bus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QSlider>
#include <memory>

#include "app/core/vdxeventserver.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/views/vdxmodellistwidget.h"
#include "app/views/vdxslicelistwidget.h"
#include "app/views/vdxstacklistwidget.h"
#include "support/stackfixtures.h"

namespace {

// A stack of the named sections on sized sources, following the stack's
// default spacing and calibration.
class NamedSectionsStack {
 public:
  explicit NamedSectionsStack(const std::vector<std::string>& names) : source_(40, 30) {
    for (const std::string& name : names) appendSlice(stack, &source_).setName(name);
  }
  StackSlice& section(int i) { return *stack.getSlice(i); }

  VDXStack stack;

 private:
  SizedImageSource source_;
};

QStringList rowTexts(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
  return texts;
}

// The grey inside a row's icon (its centre, away from the black outline).
int iconGrey(const QListWidget& list, int row) {
  const QImage image = list.item(row)->icon().pixmap(QSize(64, 64)).toImage();
  return qGray(image.pixel(image.width() / 2, image.height() / 2));
}

struct SectionListParts {
  explicit SectionListParts(VDXSliceListWidget& widget)
      : list(*widget.findChild<QListWidget*>()),
        slider(*widget.findChild<QSlider*>()),
        label(*widget.findChild<QLabel*>()) {}
  QListWidget& list;
  QSlider& slider;
  QLabel& label;
};

TEST(VDXSliceListWidget, ListsTheLastSectionFirstWithMarkersAndASliderInStep) {
  NamedSectionsStack fixture({"a", "b", "c"});
  Registration shifted;
  shifted.setHorShift(3);
  fixture.section(1).setRegistration(shifted);
  VDXSliceListWidget widget(nullptr);
  SectionListParts parts(widget);
  EXPECT_EQ(parts.label.text(), "Slices [0]");
  EXPECT_FALSE(parts.slider.isEnabled());

  widget.setStack(fixture.stack);
  EXPECT_EQ(rowTexts(parts.list), (QStringList{"- c", "R b", "- a"}));
  EXPECT_EQ(parts.label.text(), "Slices [3]");
  EXPECT_TRUE(parts.slider.isEnabled());
  EXPECT_EQ(parts.slider.minimum(), 0);
  EXPECT_EQ(parts.slider.maximum(), 2);

  // The user picks the top row: the slider shows the last index.
  QSignalSpy changes(&widget, &VDXSliceListWidget::selectionChanged);
  parts.list.setCurrentRow(0);
  EXPECT_EQ(parts.slider.value(), 2);
  EXPECT_EQ(widget.selectedSlices(), std::vector<StackSlice*>{&fixture.section(2)});
  EXPECT_GE(changes.count(), 1);

  // The slider to 0 selects the bottom row alone: the first section.
  changes.clear();
  parts.slider.setValue(0);
  EXPECT_EQ(widget.selectedSlices(), std::vector<StackSlice*>{&fixture.section(0)});
  EXPECT_GE(changes.count(), 1);
  parts.slider.setValue(1);
  EXPECT_EQ(widget.selectedSlices(), std::vector<StackSlice*>{&fixture.section(1)});
}

TEST(VDXSliceListWidget, SelectionFromCodeIsSilentMakesTheRowCurrentAndMovesTheSlider) {
  NamedSectionsStack fixture({"a", "b", "c", "d"});
  VDXSliceListWidget widget(nullptr);
  SectionListParts parts(widget);
  widget.setStack(fixture.stack);
  QSignalSpy changes(&widget, &VDXSliceListWidget::selectionChanged);

  widget.setSelectedSlice(fixture.section(1));
  EXPECT_EQ(widget.selectedSlices(), std::vector<StackSlice*>{&fixture.section(1)});
  EXPECT_EQ(parts.slider.value(), 1);
  // The row is current too, so the focus coming to the list (which makes
  // its top row current when it has none) leaves the slider on it.
  EXPECT_EQ(parts.list.currentRow(), 2);
  QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(&parts.list, &focus);
  EXPECT_EQ(parts.list.currentRow(), 2);
  EXPECT_EQ(parts.slider.value(), 1);
  EXPECT_EQ(widget.selectedSlices(), std::vector<StackSlice*>{&fixture.section(1)});
  widget.setSelectedSlice(fixture.section(3));
  EXPECT_EQ(widget.selectedSlices(), std::vector<StackSlice*>{&fixture.section(3)});
  EXPECT_EQ(parts.slider.value(), 3);
  // A section of another stack has no row: nothing stays selected.
  NamedSectionsStack other({"z"});
  widget.setSelectedSlice(other.section(0));
  EXPECT_TRUE(widget.selectedSlices().empty());
  EXPECT_EQ(parts.slider.value(), 3);
  EXPECT_EQ(changes.count(), 0);

  // A refill starts unselected with the slider at 0, announcing no pick of
  // its own even when the former slider position lies beyond the new
  // stack.
  NamedSectionsStack smaller({"x", "y"});
  widget.setStack(smaller.stack);
  EXPECT_TRUE(widget.selectedSlices().empty());
  EXPECT_EQ(parts.slider.value(), 0);
  EXPECT_EQ(parts.slider.maximum(), 1);

  widget.removeSlice(smaller.section(1));
  EXPECT_EQ(rowTexts(parts.list), (QStringList{"- x"}));
  EXPECT_EQ(parts.label.text(), "Slices [1]");
  widget.clear();
  EXPECT_EQ(parts.label.text(), "Slices [0]");
  EXPECT_FALSE(parts.slider.isEnabled());
}

TEST(VDXSliceListWidget, AnEmptyStackIsCountedAndLeavesTheSliderAtZero) {
  VDXStack empty;
  VDXSliceListWidget widget(nullptr);
  SectionListParts parts(widget);
  widget.setStack(empty);
  EXPECT_EQ(parts.label.text(), "Slices [0]");
  EXPECT_EQ(parts.slider.maximum(), 0);
  EXPECT_TRUE(parts.slider.isEnabled());
}

TEST(VDXSliceListWidget, IconsTellSectionsWithTheirOwnSpacingOrCalibration) {
  NamedSectionsStack fixture({"a", "b", "c"});
  fixture.stack.setDefaultSliceSpacing(2.0f);
  fixture.section(1).setRelativePosition(5.0f);
  PixelCalibration coarse = fixture.section(2).getPixelCalibration();
  coarse.setPixelWidth(0.5f);
  fixture.section(2).setPixelCalibration(coarse);
  VDXSliceListWidget widget(nullptr);
  SectionListParts parts(widget);
  widget.setStack(fixture.stack);
  // Rows: c (own calibration), b (own spacing), a (defaults).
  EXPECT_EQ(iconGrey(parts.list, 0), 128);
  EXPECT_EQ(iconGrey(parts.list, 1), 128);
  EXPECT_EQ(iconGrey(parts.list, 2), 255);

  // Back to the defaults, and the events that say so.
  fixture.section(1).setRelativePosition(2.0f);
  VDXSliceSpacingEvent spacing(fixture.section(1));
  VDXEventServer::notifyEvent(spacing);
  EXPECT_EQ(iconGrey(parts.list, 1), 255);
  fixture.stack.setDefaultPixelCalibration(coarse);
  VDXStackImageCalibrationEvent calibration(fixture.stack);
  VDXEventServer::notifyEvent(calibration);
  EXPECT_EQ(iconGrey(parts.list, 0), 255);
  EXPECT_EQ(iconGrey(parts.list, 1), 128);
  EXPECT_EQ(iconGrey(parts.list, 2), 128);

  // Another stack's events leave the rows alone.
  NamedSectionsStack other({"z"});
  fixture.stack.setDefaultPixelCalibration(fixture.section(0).getPixelCalibration());
  VDXStackSliceSpacingEvent foreign(other.stack);
  VDXEventServer::notifyEvent(foreign);
  EXPECT_EQ(iconGrey(parts.list, 2), 128);
}

TEST(VDXSliceListWidget, RenamesAndRespacingsKeepTheRegistrationMarker) {
  NamedSectionsStack fixture({"a", "b"});
  VDXSliceListWidget widget(nullptr);
  SectionListParts parts(widget);
  widget.setStack(fixture.stack);
  Registration turned;
  turned.setRotationAngle(0.5f);
  fixture.section(1).setRegistration(turned);
  VDXStackRegistrationEvent registered(fixture.stack);
  VDXEventServer::notifyEvent(registered);
  EXPECT_EQ(rowTexts(parts.list), (QStringList{"R b", "- a"}));

  fixture.section(1).setName("renamed");
  VDXSliceNameEvent renamed(fixture.section(1));
  VDXEventServer::notifyEvent(renamed);
  VDXSliceImageCalibrationEvent recalibrated(fixture.section(1));
  VDXEventServer::notifyEvent(recalibrated);
  EXPECT_EQ(rowTexts(parts.list), (QStringList{"R renamed", "- a"}));
}

TEST(VDXStackListWidget, RowsFollowOpeningRenamesAndSilentSelection) {
  VDXStack first, second;
  first.setName("first");
  second.setName("second");
  VDXStackListWidget widget(nullptr);
  auto& list = *widget.findChild<QListWidget*>();
  auto& label = *widget.findChild<QLabel*>();
  EXPECT_EQ(label.text(), "Stacks [0]");
  widget.addStack(first);
  widget.addStack(second);
  EXPECT_EQ(label.text(), "Stacks [2]");
  EXPECT_EQ(rowTexts(list), (QStringList{"first", "second"}));

  QSignalSpy changes(&widget, &VDXStackListWidget::selectionChanged);
  widget.setSelectedStack(second);
  EXPECT_EQ(widget.selectedStacks(), std::vector<VDXStack*>{&second});
  widget.clearSelected();
  EXPECT_TRUE(widget.selectedStacks().empty());
  EXPECT_EQ(changes.count(), 0);
  list.setCurrentRow(0);
  EXPECT_EQ(widget.selectedStacks(), std::vector<VDXStack*>{&first});
  EXPECT_EQ(changes.count(), 1);

  second.setName("renamed");
  VDXStackNameEvent renamed(second);
  VDXEventServer::notifyEvent(renamed);
  EXPECT_EQ(rowTexts(list), (QStringList{"first", "renamed"}));
  widget.removeStack(first);
  EXPECT_EQ(rowTexts(list), (QStringList{"renamed"}));
  EXPECT_EQ(label.text(), "Stacks [1]");
}

TEST(VDXModelListWidget, RemovingTheSelectedRowsKeepsTheOthersSortedAndSilent) {
  VDXModelListWidget list(nullptr);
  list.addItems({"e", "a", "d", "b", "c", "f"});
  for (int row : {1, 3, 4}) list.item(row)->setSelected(true);
  EXPECT_EQ(list.selectedItems().size(), 3);
  QSignalSpy changes(&list, &QListWidget::itemSelectionChanged);
  list.removeSelectedModels();
  EXPECT_EQ(rowTexts(list), (QStringList{"a", "c", "f"}));
  list.item(0)->setSelected(true);
  changes.clear();
  list.clearSelected();
  EXPECT_TRUE(list.selectedItems().isEmpty());
  EXPECT_EQ(changes.count(), 0);
}

// Filled at once, the rows stand sorted, those of one name in the order
// given, each holding its key; rows added later are sorted in.
TEST(VDXModelListWidget, RowsSetAtOnceStandSortedWithTheirKeys) {
  VDXModelListWidget list(nullptr);
  const int role = Qt::UserRole;
  list.addModel("stale", role, -1);
  const QList<QListWidgetItem*> rows = list.setModels({"c", "a", "b", "a"}, role, {0, 1, 2, 3});
  EXPECT_EQ(rowTexts(list), (QStringList{"a", "a", "b", "c"}));
  ASSERT_EQ(rows.size(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rows[k]->data(role).toInt(), k);
  EXPECT_EQ(list.item(0), rows[1]);
  EXPECT_EQ(list.item(1), rows[3]);
  list.addModel("ab", role, 4);
  list.addModel("0", role, 5);
  EXPECT_EQ(rowTexts(list), (QStringList{"0", "a", "a", "ab", "b", "c"}));
  EXPECT_EQ(list.item(3)->data(role).toInt(), 4);
}

// The selected rows hand back their models' whole names, shown cut or not,
// in selectedItems() order; a row added as plain text hands back its text.
TEST(VDXModelListWidget, HandsBackTheWholeNamesOfTheSelectedRows) {
  VDXModelListWidget list(nullptr);
  const int role = Qt::UserRole;
  const QString longName = "m" + QString(2 * VDXShownText::kNameLength, QLatin1Char('x'));
  const QList<QListWidgetItem*> rows =
      list.setModels({"c", longName, "a", "a"}, role, {0, 1, 2, 3});
  list.addItem("b");
  list.addModel("d", role, 4);
  ASSERT_EQ(rowTexts(list).mid(0, 5), (QStringList{"a", "a", "b", "c", "d"}));
  EXPECT_NE(list.item(5)->text(), longName);
  EXPECT_TRUE(list.selectedModels().isEmpty());

  for (int row : {5, 2, 0, 3}) list.item(row)->setSelected(true);
  const QString renamed = "e" + QString(2 * VDXShownText::kNameLength, QLatin1Char('y'));
  VDXModelListWidget::setModelName(*rows[0], renamed);
  const QStringList names = list.selectedModels();
  QStringList expected;
  for (const QListWidgetItem* row : list.selectedItems())
    expected.append(row == rows[1] ? longName : row == rows[0] ? renamed : row->text());
  EXPECT_EQ(names, expected);
  QStringList sorted = names;
  sorted.sort();
  EXPECT_EQ(sorted, (QStringList{"a", "b", renamed, longName}));

  // A row renamed from a name shown cut to one shown whole hands back the
  // new name.
  VDXModelListWidget::setModelName(*rows[1], "f");
  sorted = list.selectedModels();
  sorted.sort();
  EXPECT_EQ(sorted, (QStringList{"a", "b", renamed, "f"}));
}

// A name too long to lay out (a stack file may hold one of a hundred
// megabytes) shows its start and the cut mark in every list; the rows keep
// their objects (the model list's rows their keys).
TEST(Lists, ShowLongNamesCutAndKeepTheirObjects) {
  const qsizetype bound = VDXShownText::kNameLength;
  const QString mark = QChar(VDXShownText::kCutMark);
  // Two-byte characters: a cut inside one would show a replacement
  // character.
  std::string longName = "c";
  for (qsizetype k = 0; k < bound; ++k) longName += "\xc3\xa9";
  const QString shown = "c" + QString(bound - 1, QChar(0xE9)) + mark;
  const std::string huge = "d" + std::string(100'000, 'h');
  const QString hugeShown = "d" + QString(bound - 1, QLatin1Char('h')) + mark;

  NamedSectionsStack fixture({"a", longName, huge});
  VDXSliceListWidget slices(nullptr);
  slices.setStack(fixture.stack);
  // Compared whole, never printed: a failure would print megabytes.
  EXPECT_TRUE(rowTexts(SectionListParts(slices).list) ==
              (QStringList{"- " + hugeShown, "- " + shown, "- a"}));
  slices.setSelectedSlice(fixture.section(1));
  EXPECT_EQ(slices.selectedSlices(), std::vector<StackSlice*>{&fixture.section(1)});

  VDXStack stack;
  stack.setName(longName);
  VDXStackListWidget stacks(nullptr);
  stacks.addStack(stack);
  auto& stackRows = *stacks.findChild<QListWidget*>();
  EXPECT_TRUE(rowTexts(stackRows) == QStringList{shown});
  stack.setName(huge);
  VDXStackNameEvent renamed(stack);
  VDXEventServer::notifyEvent(renamed);
  EXPECT_TRUE(rowTexts(stackRows) == QStringList{hugeShown});
  stacks.setSelectedStack(stack);
  EXPECT_EQ(stacks.selectedStacks(), std::vector<VDXStack*>{&stack});

  VDXModelListWidget models(nullptr);
  const std::string modelNames[] = {"b", longName, huge};
  for (int k = 0; k < 3; ++k)
    models.addModel(QString::fromStdString(modelNames[k]), Qt::UserRole, k);
  EXPECT_TRUE(rowTexts(models) == (QStringList{"b", shown, hugeShown}));
  for (int row = 0; row < models.count(); ++row) {
    EXPECT_EQ(models.item(row)->data(Qt::UserRole).toInt(), row);
    models.item(row)->setSelected(true);
  }
  QStringList selected = models.selectedModels();
  selected.sort();
  EXPECT_TRUE(selected ==
              (QStringList{"b", QString::fromStdString(longName), QString::fromStdString(huge)}));
}

}  // namespace
