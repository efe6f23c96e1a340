// The snake settings and their dialog: what the boxes show and give back,
// and the propagation option that follows "Run on every slice".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

#include "app/widgets/vdxsnakeconfig.h"
#include "app/widgets/vdxsnakeconfigdialog.h"

namespace {

// Returns the first check box anywhere under the dialog whose label matches exactly, and throws
// `std::runtime_error` naming the text when none does, so a renamed label fails the test with a
// readable message instead of a null dereference.
QCheckBox& snakeCheckBox(const QDialog& dialog, const QString& text) {
  for (QCheckBox* const box : dialog.findChildren<QCheckBox*>())
    if (box->text() == text) return *box;
  throw std::runtime_error("no check box " + text.toStdString());
}

// The same lookup for push buttons, matched on their shown text such as "OK" or "Cancel".
QPushButton& snakeButton(const QDialog& dialog, const QString& text) {
  for (QPushButton* const button : dialog.findChildren<QPushButton*>())
    if (button->text() == text) return *button;
  throw std::runtime_error("no button " + text.toStdString());
}

}  // namespace

// Converting the stored settings into the dialog's settings type carries all seven values across;
// the two run options have no stored value, so both start off.
TEST(SnakeConfig, ConvertedSettingsKeepTheSevenValuesWithBothOptionsOff) {
  SnakeConfig stored;
  stored.setAlpha(2.5f);
  stored.setGradThreshold(12.0f);
  stored.setDistance(33);
  stored.setRegMin(0.25f);
  stored.setRegMax(3.5f);
  stored.setAdaptive(true);
  stored.setScale(4);
  const VDXSnakeConfig config(stored);
  EXPECT_EQ(config.getAlpha(), 2.5f);
  EXPECT_EQ(config.getGradThreshold(), 12.0f);
  EXPECT_EQ(config.getDistance(), 33);
  EXPECT_EQ(config.getRegMin(), 0.25f);
  EXPECT_EQ(config.getRegMax(), 3.5f);
  EXPECT_TRUE(config.isAdaptive());
  EXPECT_EQ(config.getScale(), 4u);
  EXPECT_FALSE(config.getRunOverStack());
  EXPECT_FALSE(config.isPropagationEnabled());
  // Destroyed through the core class, as a model destroys its settings.
  const std::unique_ptr<SnakeConfig> owned = std::make_unique<VDXSnakeConfig>(config);
  EXPECT_EQ(owned->getScale(), 4u);
}

TEST(SnakeConfigDialog, ShowsTheEditedValuesClampedAndGivesDefaultsForTheOthers) {
  VDXSnakeConfigDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Snake parameters");
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.parent(), nullptr);
  // A default `SnakeConfig` gives the values the dialog is expected to show before `setConfig` is
  // called.
  const SnakeConfig defaults;
  {
    const VDXSnakeConfig shown = dialog.getConfig();
    EXPECT_EQ(shown.getAlpha(), defaults.getAlpha());
    EXPECT_EQ(shown.getGradThreshold(), defaults.getGradThreshold());
    EXPECT_EQ(shown.getRegMax(), defaults.getRegMax());
    EXPECT_EQ(shown.getScale(), 1u);
  }

  struct Case {
    const char* name;
    float alpha, threshold, regMax;
    unsigned int scale;
    float shownAlpha, shownThreshold, shownRegMax;
    unsigned int shownScale;
  };
  // The expected values imply these ranges: alpha 0.5 to 5, threshold 1 to 50, reg. max 0.1 to 10
  // and scale 1 to 10. For example, in "above them" alpha 7 comes back as 5 and scale 40 as 10,
  // while in "below them" scale 0 comes back as 1.
  const Case cases[] = {
      {"within the ranges", 1.5f, 7.0f, 2.5f, 3, 1.5f, 7.0f, 2.5f, 3},
      {"above them", 7.0f, 80.0f, 12.0f, 40, 5.0f, 50.0f, 10.0f, 10},
      {"below them", 0.1f, 0.5f, 0.0f, 0, 0.5f, 1.0f, 0.1f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VDXSnakeConfig config;
    config.setAlpha(c.alpha);
    config.setGradThreshold(c.threshold);
    config.setRegMax(c.regMax);
    config.setScale(c.scale);
    // Distance and reg. min get non-default values so that the later checks show the dialog drops
    // them instead of passing them through.
    config.setDistance(50);
    config.setRegMin(c.regMax / 2);
    config.setAdaptive(true);
    dialog.setConfig(config);
    // The result is read back from the dialog's boxes, so it shows any clamping the boxes apply to
    // the values given by `setConfig`.
    const VDXSnakeConfig edited = dialog.getConfig();
    EXPECT_FLOAT_EQ(edited.getAlpha(), c.shownAlpha);
    EXPECT_FLOAT_EQ(edited.getGradThreshold(), c.shownThreshold);
    EXPECT_FLOAT_EQ(edited.getRegMax(), c.shownRegMax);
    EXPECT_EQ(edited.getScale(), c.shownScale);
    EXPECT_TRUE(edited.isAdaptive());
    // Not shown: the tool sets them after the dialog.
    EXPECT_EQ(edited.getDistance(), defaults.getDistance());
    EXPECT_EQ(edited.getRegMin(), defaults.getRegMin());
  }
}

TEST(SnakeConfigDialog, PropagationIsOfferedOnlyWhileEverySliceIsChecked) {
  VDXSnakeConfigDialog dialog;
  QCheckBox& everySlice = snakeCheckBox(dialog, "Run on every slice");
  QCheckBox& propagation = snakeCheckBox(dialog, "Use propagation");
  EXPECT_EQ(everySlice.toolTip(),
            "Check this option to run the snake on every slice of the stack.");
  // The propagation tooltip is three lines long.
  EXPECT_EQ(propagation.toolTip().count('\n'), 2);
  EXPECT_FALSE(everySlice.isChecked());
  EXPECT_FALSE(propagation.isEnabled());

  // `click()` toggles the box and emits its signals, which is how the dialog updates the enabled
  // state of "Use propagation".
  everySlice.click();
  EXPECT_TRUE(propagation.isEnabled());
  propagation.click();
  EXPECT_TRUE(dialog.getConfig().getRunOverStack());
  EXPECT_TRUE(dialog.getConfig().isPropagationEnabled());
  // Unchecked again: disabled, keeping its mark.
  everySlice.click();
  EXPECT_FALSE(propagation.isEnabled());
  EXPECT_TRUE(propagation.isChecked());
  EXPECT_FALSE(dialog.getConfig().getRunOverStack());

  // Settings given to the dialog set the options and the enabled state.
  VDXSnakeConfig config;
  config.setRunOverStack(true);
  dialog.setConfig(config);
  EXPECT_TRUE(propagation.isEnabled());
  // The new settings leave propagation off, so the mark set by the earlier click is cleared.
  EXPECT_FALSE(propagation.isChecked());
}

// One dialog serves both clicks: each button sets `result()` directly without `exec()`, so the
// second check only passes if Cancel overwrites the Accepted left by OK.
TEST(SnakeConfigDialog, OkAcceptsAndCancelRejects) {
  VDXSnakeConfigDialog dialog;
  snakeButton(dialog, "OK").click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  snakeButton(dialog, "Cancel").click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
