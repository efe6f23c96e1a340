// The editors of the stack dialogs: pixel calibration modes and validity,
// names as the file keeps them, spacings, units, the edited tests, and the
// channel choice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <tuple>

#include "app/shell/vdxstackpropertieseditor.h"
#include "app/widgets/vdxchanneleditor.h"
#include "app/widgets/vdxpixelcalibrationeditor.h"

namespace {

// Replaces the text as the user would, by typing.
void typeOver(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  // Typing an empty string presses no key and would leave the selection in place, so Delete clears
  // it.
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

// nullptr when the editor has no line edit of that object name.
QLineEdit* field(const QWidget& editor, const char* name) {
  return editor.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Chooses the mode as the user would.
void chooseMode(VDXPixelCalibrationEditor& editor, int mode) {
  auto* modes = editor.findChild<QComboBox*>();
  modes->setCurrentIndex(mode);
  // setCurrentIndex alone does not emit activated, the signal a user's choice raises, so it is
  // emitted here by hand.
  emit modes->activated(mode);
}

// The derived field shows what the given ones give as they are typed,
// nothing while they give no valid pixel, and the text loaded once they
// are back to theirs.
TEST(VDXPixelCalibrationEditor, DerivesTheThirdQuantityOfEachMode) {
  VDXPixelCalibrationEditor editor(nullptr);
  EXPECT_FALSE(field(editor, "pixelHeight")->isEnabled());
  typeOver(field(editor, "pixelWidth"), "0.8");
  // In the first mode the height is derived and cannot be edited. A width of 0.8 gives a height of
  // 0.8.
  EXPECT_EQ(field(editor, "pixelHeight")->text(), "0.8");
  typeOver(field(editor, "aspectRatio"), "abc");
  // An unreadable ratio gives no valid pixel, so the derived field is emptied.
  EXPECT_EQ(field(editor, "pixelHeight")->text(), "");
  typeOver(field(editor, "aspectRatio"), "1.0");
  typeOver(field(editor, "pixelWidth"), "1.0");
  // Once both fields are back to their loaded texts, the loaded "1.0" is shown rather than a
  // recomputed "1".
  EXPECT_EQ(field(editor, "pixelHeight")->text(), "1.0");

  chooseMode(editor, 2);
  EXPECT_TRUE(field(editor, "pixelHeight")->isEnabled());
  EXPECT_FALSE(field(editor, "aspectRatio")->isEnabled());
  typeOver(field(editor, "pixelWidth"), "2");
  typeOver(field(editor, "pixelHeight"), "3");
  const PixelCalibration fromSizes = editor.getPixelCalibration();
  // In mode 2 width and height are given, and the ratio is height / width: 3 / 2 = 1.5.
  EXPECT_EQ(fromSizes.getAspectRatio(), 1.5f);
  EXPECT_EQ(field(editor, "aspectRatio")->text(), "1.5");

  chooseMode(editor, 1);
  typeOver(field(editor, "aspectRatio"), "0.5");
  // In mode 1 ratio and height are given: width = 3 / 0.5 = 6.
  EXPECT_EQ(editor.getPixelCalibration().getPixelWidth(), 6.0f);
  EXPECT_EQ(field(editor, "pixelWidth")->text(), "6");
  // After this call all three fields are enabled.
  editor.setCalibrationConfig(7);
  for (const char* name : {"aspectRatio", "pixelWidth", "pixelHeight"})
    EXPECT_TRUE(field(editor, name)->isEnabled()) << name;
}

// A pixel must have a finite size above 0, given or derived; the derived
// field's text is never read.
TEST(VDXPixelCalibrationEditor, AcceptsOnlyFinitePositiveQuantities) {
  struct Case {
    const char* ratio;
    const char* width;
    const char* height;
    bool valid;
  };
  VDXPixelCalibrationEditor editor(nullptr);
  // Both given quantities and the derived one must be finite and above 0. "abc" in the first case
  // is fine because the derived height's text is never read. 1e39 is beyond float range, and 1e30
  // × 1e30 overflows as a derived height.
  for (const Case& c : {Case{"2", "0.5", "abc", true}, Case{"1e-3", "4", "", true},
                        Case{"0", "1", "1", false}, Case{"1", "-1", "1", false},
                        Case{"abc", "1", "1", false}, Case{"1", "inf", "1", false},
                        Case{"nan", "1", "1", false}, Case{"1", "1e39", "1", false},
                        Case{"1e30", "1e30", "1", false}}) {
    SCOPED_TRACE(std::string(c.ratio) + " " + c.width + " " + c.height);
    typeOver(field(editor, "aspectRatio"), c.ratio);
    typeOver(field(editor, "pixelWidth"), c.width);
    // Set directly, since the derived field is disabled and cannot be typed into.
    field(editor, "pixelHeight")->setText(c.height);
    EXPECT_EQ(editor.validPixelCalibration(), c.valid);
  }
}

TEST(VDXPixelCalibrationEditor, TellsEditsFromAChangeOfMode) {
  VDXPixelCalibrationEditor editor(nullptr);
  QSignalSpy modified(&editor, &VDXPixelCalibrationEditor::modified);
  PixelCalibration calibration;
  calibration.setPixelWidth(0.1234567f);
  calibration.setAspectRatio(2.0f);
  calibration.compute();
  editor.setPixelCalibration(calibration);
  EXPECT_EQ(field(editor, "pixelWidth")->text(), "0.123457");
  chooseMode(editor, 2);
  // A change of mode is no edit and emits nothing.
  EXPECT_FALSE(editor.isEdited());
  EXPECT_EQ(modified.count(), 0);
  typeOver(field(editor, "pixelWidth"), "0.5");
  EXPECT_TRUE(editor.isEdited());
  // "0.5" is three keys, three signals.
  EXPECT_EQ(modified.count(), 3);  // one per key
  typeOver(field(editor, "pixelWidth"), "0.123457");
  // Typing back the loaded text "0.123457" counts as unedited, so edits are judged against the
  // text loaded.
  EXPECT_FALSE(editor.isEdited());
}

// Names are kept as the file keeps them: simplified, and only what the
// file can hold.
TEST(VDXStackPropertiesEditor, TakesNamesTheFileCanHold) {
  VDXStackPropertiesEditor editor(nullptr, false);
  // Blank names are refused. Runs of spaces shrink and tabs become spaces, while "#", ";" and
  // quotes are kept. Text containing "__NL__" is refused, and a non-ASCII character passes.
  for (const auto& [typed, name, valid] :
       {std::tuple<QString, std::string, bool>{"   ", "", false},
        {"  my   stack ", "my stack", true},
        {"a\tb", "a b", true},
        {"see #3; \"x\"", "see #3; \"x\"", true},
        {"a__NL__b", "a__NL__b", false},
        {"\xC3\xA9", "\xC3\xA9", true}}) {
    SCOPED_TRACE(typed.toStdString());
    editor.setName(typed.toStdString(), false);
    EXPECT_EQ(editor.getName(), name);
    EXPECT_EQ(editor.validName(), valid);
  }
}

TEST(VDXStackPropertiesEditor, ReadsSpacingsAsFiniteNumbers) {
  VDXStackPropertiesEditor editor(nullptr, false);
  EXPECT_EQ(field(editor, "sliceSpacing")->text(), "1.0");
  // Unreadable, infinite, out-of-range or empty text reads as 0 and is invalid. Surrounding spaces
  // are trimmed, and 0 or negative spacings are valid.
  for (const auto& [text, value, valid] :
       {std::tuple<QString, float, bool>{"abc", 0.0f, false},
        {"1e-3", 0.001f, true},
        {"0", 0.0f, true},
        {" -2.5 ", -2.5f, true},
        {"inf", 0.0f, false},
        {"nan", 0.0f, false},
        {"1e39", 0.0f, false},
        {"", 0.0f, false}}) {
    SCOPED_TRACE(text.toStdString());
    typeOver(field(editor, "sliceSpacing"), text);
    EXPECT_EQ(editor.getSliceSpacing(), value);
    EXPECT_EQ(editor.validSliceSpacing(), valid);
  }
  editor.setSliceSpacing(0.1234567f);
  EXPECT_EQ(field(editor, "sliceSpacing")->text(), "0.123457");
  // Reads back what the field shows, 0.123457, and a value set this way is not an edit.
  EXPECT_EQ(editor.getSliceSpacing(), 0.123457f);
  EXPECT_FALSE(editor.sliceSpacingEdited());
}

// The calibration comes out in the unit chosen; a unit off the table
// leaves the choice where it was.
TEST(VDXStackPropertiesEditor, GivesTheCalibrationInTheUnitShown) {
  VDXStackPropertiesEditor editor(nullptr, false);
  EXPECT_EQ(editor.getLengthUnit().getScale(), -6);
  QSignalSpy modified(&editor, &VDXStackPropertiesEditor::modified);
  LengthUnit unit;
  unit.setScale(-3);
  editor.setLengthUnit(unit);
  // Choosing a unit in the table emits modified once.
  EXPECT_EQ(modified.count(), 1);
  unit.setScale(7);
  editor.setLengthUnit(unit);
  // Scale 7 is not in the table, so the choice stays at millimetres.
  EXPECT_EQ(editor.getLengthUnit().getScale(), -3);
  EXPECT_EQ(editor.getPixelCalibration().getLengthUnit().getScale(), -3);
  EXPECT_EQ(editor.findChild<QComboBox*>()->currentText(), "millimeter (mm)");

  // Passing true sets the name without emitting modified.
  editor.setName("quiet", true);
  EXPECT_EQ(modified.count(), 1);
  QTest::keyClicks(field(editor, "name"), "typed");
  EXPECT_EQ(editor.getName(), "typed");
  EXPECT_TRUE(editor.nameEdited());
  // Five typed keys raise five signals: 1 + 5 = 6.
  EXPECT_EQ(modified.count(), 6);
}

TEST(VDXStackPropertiesEditor, ShowsTheStacksUnitReadOnlyInSliceMode) {
  // true puts the editor in section mode: a section title and label, the stack's unit shown but
  // not selectable, and the check box hidden.
  VDXStackPropertiesEditor editor(nullptr, true);
  EXPECT_EQ(editor.findChild<QGroupBox*>()->title(), "Slice properties");
  EXPECT_FALSE(editor.findChild<QComboBox*>()->isEnabled());
  bool sliceLabel = false;
  for (const QLabel* label : editor.findChildren<QLabel*>())
    sliceLabel = sliceLabel || label->text() == "Slice name";
  EXPECT_TRUE(sliceLabel);
  EXPECT_TRUE(editor.findChild<QCheckBox*>()->isHidden());
}

TEST(VDXChannelEditor, OffersAChoiceOnlyForColourImages) {
  VDXChannelEditor editor(nullptr);
  auto* box = editor.findChild<QGroupBox*>();
  EXPECT_EQ(box->title(), "Channel selector ");
  EXPECT_FALSE(box->isEnabled());
  // Single-channel contents disable the choice and keep their channel. Colour or undefined content
  // enables it and starts at gray.
  for (const auto& [content, enabled, channel] :
       {std::tuple{ContentGray, false, ContentGray},
        std::tuple{ContentRedOnly, false, ContentRedOnly},
        std::tuple{ContentGreenOnly, false, ContentGreenOnly},
        std::tuple{ContentBlueOnly, false, ContentBlueOnly},
        std::tuple{ContentColor, true, ContentGray},
        std::tuple{ContentUndefined, true, ContentGray}}) {
    SCOPED_TRACE(static_cast<int>(content));
    editor.setChannel(content);
    EXPECT_EQ(box->isEnabled(), enabled);
    EXPECT_EQ(editor.getChannel(), channel);
  }
  for (QRadioButton* button : editor.findChildren<QRadioButton*>())
    if (button->text() == "Green channel") button->click();
  EXPECT_EQ(editor.getChannel(), ContentGreenOnly);
  EXPECT_TRUE(box->isEnabled());
  // Disabling the editor disables only its box: the editor itself still reports enabled.
  editor.setEnabled(false);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(editor.isEnabled());
}

}  // namespace
