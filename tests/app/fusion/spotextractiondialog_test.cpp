// The "Find spots" dialog driven through its controls: what a first run
// offers, the settings an accepted dialog hands to the next one (but the
// basename), unticked steps, basenames a stack file cannot hold, and the
// channel choice of colour stacks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "app/core/vdxstack.h"
#include "app/fusion/vdxspotextractionconfigdialog.h"
#include "app/fusion/vdxspotextractionprocess.h"
#include "support/scriptedprompter.h"
#include "support/spotstacks.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/widgetdriving.h"

namespace {

// Returns the first group box whose title matches exactly, or nullptr. Callers dereference the
// result without a check.
QGroupBox* groupTitled(const QWidget& dialog, const QString& title) {
  for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
    if (group->title() == title) return group;
  return nullptr;
}

// The first spin box inside the titled group.
QSpinBox* radiusOf(const QWidget& dialog, const QString& group) {
  return groupTitled(dialog, group)->findChild<QSpinBox*>();
}

// Expects a child with that exact text and dereferences it without a check.
bool checked(const QWidget& dialog, const QString& text) {
  return childWithText(dialog, text)->isChecked();
}

// A click on the button's mark: a radio button or check box reacts only
// over its mark and its text, which a wide button's centre may miss.
void clickMark(QAbstractButton* button) {
  // x = 4 lands on the mark at the button's left edge, halfway down its height.
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
}

// Replaces a field's text as a user would: select all, type.
void typeInto(QWidget& field, const QString& text) {
  // Focus comes first, so the key clicks go to this field.
  field.setFocus();
  // Ctrl+A selects everything, so typed text replaces the old text. Empty text is cleared with
  // Delete, because typing an empty string would leave the selection in place.
  QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(&field, Qt::Key_Delete);
  else
    QTest::keyClicks(&field, text);
}

class SpotExtractionDialog : public ::testing::Test {
 protected:
  // Each test starts from default settings and a 16 x 16 x 3 stack lit only at (8, 8).
  SpotExtractionDialog() {
    VDXSpotExtractionProcess::__config = VDXSpotExtractionConfig();
    appendSpotSections(stack, dir.path(), 16, 16, 3,
                       [](int x, int y, int) { return x == 8 && y == 8 ? 200 : 0; });
  }

  // One run of the process whose settings dialog `answer` answers; the
  // threshold dialog, if it comes, is cancelled.
  void runWith(const std::function<int(QDialog&)>& answer) {
    // Only this one answer is queued for the run.
    prompter.dialogs.push_back(answer);
    VDXSpotExtractionProcess process(&window);
    process.run(stack);
  }

  TempDir dir;
  VDXStack stack;
  ScriptedPrompter prompter;
  QWidget window;
};

TEST_F(SpotExtractionDialog, AFirstRunOffersTheDefaults) {
  runWith([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Find spots");
    for (const char* group : {"Smoothing filter", "Top-hat filter", "Isotropy filter"}) {
      SCOPED_TRACE(group);
      // Each of the three filter groups can be ticked and starts ticked, with a radius in voxels
      // of at least 1 that is right-aligned.
      EXPECT_TRUE(groupTitled(dialog, group)->isCheckable());
      EXPECT_TRUE(groupTitled(dialog, group)->isChecked());
      EXPECT_EQ(radiusOf(dialog, group)->suffix(), " voxels");
      EXPECT_EQ(radiusOf(dialog, group)->minimum(), 1);
      EXPECT_EQ(radiusOf(dialog, group)->alignment(), Qt::AlignRight);
    }
    EXPECT_FALSE(groupTitled(dialog, "Results")->isCheckable());
    EXPECT_TRUE(checked(dialog, "Median"));
    EXPECT_FALSE(checked(dialog, "Average") || checked(dialog, "Gaussian"));
    EXPECT_TRUE(checked(dialog, "Spherical"));
    EXPECT_FALSE(checked(dialog, "Flat"));
    // The defaults: median radius 1 of at most 5, spherical top-hat 3 of at most 15, isotropy 4 of
    // at most 15.
    EXPECT_EQ(radiusOf(dialog, "Smoothing filter")->value(), 1);
    EXPECT_EQ(radiusOf(dialog, "Smoothing filter")->maximum(), 5);
    EXPECT_EQ(radiusOf(dialog, "Top-hat filter")->value(), 3);
    EXPECT_EQ(radiusOf(dialog, "Top-hat filter")->maximum(), 15);
    EXPECT_EQ(radiusOf(dialog, "Isotropy filter")->value(), 4);
    EXPECT_EQ(radiusOf(dialog, "Isotropy filter")->maximum(), 15);
    EXPECT_TRUE(checked(dialog, "Create one model per spot"));
    EXPECT_FALSE(checked(dialog, "Represent spots using equivalent spheres"));
    EXPECT_EQ(spotBasenameField(dialog)->text(), "spot");
    // A grey stack: its one channel, no choice.
    EXPECT_FALSE(groupTitled(dialog, "Channel selector ")->isEnabled());
    EXPECT_TRUE(checked(dialog, "Intensity"));
    EXPECT_NE(childWithText<QPushButton>(dialog, "&Run"), nullptr);
    // Cancel rejects the dialog, and its result is passed on as the answer.
    childWithText<QPushButton>(dialog, "&Cancel")->click();
    return dialog.result();
  });
  EXPECT_EQ(prompter.asked.size(), 1u) << "cancelled: nothing else asked";
}

TEST_F(SpotExtractionDialog, AcceptedSettingsComeBackInTheNextDialogButTheBasename) {
  runWith([](QDialog& dialog) {
    // The dialog is shown so that mouse clicks reach its widgets.
    dialog.show();
    clickMark(childWithText(dialog, "Gaussian"));
    typeInto(*radiusOf(dialog, "Smoothing filter"), "5");
    clickMark(childWithText(dialog, "Flat"));
    // The group is unticked through setChecked rather than a click.
    groupTitled(dialog, "Isotropy filter")->setChecked(false);
    clickMark(childWithText(dialog, "Represent spots using equivalent spheres"));
    typeInto(*spotBasenameField(dialog), "nuclei");
    childWithText<QPushButton>(dialog, "&Run")->click();
    return dialog.result();
  });
  // Run stores the accepted settings in the process's static config.
  const VDXSpotExtractionConfig& kept = VDXSpotExtractionProcess::__config;
  EXPECT_EQ(kept.getSmoothingFilterType(), VDXSpotExtractionSmoothing::Gaussian);
  EXPECT_EQ(kept.getSmoothingFilterRadius(), 5);
  EXPECT_EQ(kept.getTophatFilterType(), VDXSpotExtractionTopHat::Flat);
  EXPECT_FALSE(kept.isIsotropyFilterEnabled());
  EXPECT_TRUE(kept.isEquivalentSpheresEnabled());
  EXPECT_EQ(kept.getBasename(), "nuclei");
  ASSERT_EQ(prompter.asked.size(), 2u);
  // The second question is the threshold dialog, which is asked only after Run.
  EXPECT_EQ(prompter.asked[1].title, "Spot extraction") << "the run went on to the threshold";

  runWith([](QDialog& dialog) {
    EXPECT_TRUE(checked(dialog, "Gaussian"));
    EXPECT_EQ(radiusOf(dialog, "Smoothing filter")->value(), 5);
    EXPECT_TRUE(checked(dialog, "Flat"));
    EXPECT_FALSE(groupTitled(dialog, "Isotropy filter")->isChecked());
    EXPECT_TRUE(checked(dialog, "Represent spots using equivalent spheres"));
    // Every other choice comes back, but the basename field is back to "spot".
    EXPECT_EQ(spotBasenameField(dialog)->text(), "spot");
    return static_cast<int>(QDialog::Rejected);
  });
  // A rejected dialog leaves the kept settings, including "nuclei", untouched.
  EXPECT_EQ(VDXSpotExtractionProcess::__config.getBasename(), "nuclei") << "a cancel keeps them";
}

TEST_F(SpotExtractionDialog, UntickedStepsDisableTheirControlsAndKeepTheirChoices) {
  VDXSpotExtractionConfig config;
  config.setSmoothingFilterType(VDXSpotExtractionSmoothing::Average);
  config.setSmoothingFilterRadius(2);
  config.setTophatFilterType(VDXSpotExtractionTopHat::Flat);
  config.setTophatFilterRadius(7);
  config.setIsotropyFilterRadius(9);
  // The dialog is built on its own, with no process, and given the settings directly.
  VDXSpotExtractionConfigDialog dialog;
  dialog.setConfig(config);
  for (const char* title : {"Smoothing filter", "Top-hat filter", "Isotropy filter"}) {
    SCOPED_TRACE(title);
    QGroupBox& group = *groupTitled(dialog, title);
    EXPECT_TRUE(radiusOf(dialog, title)->isEnabled());
    // Unticking a group disables its radius and each of its kind buttons.
    group.setChecked(false);
    EXPECT_FALSE(radiusOf(dialog, title)->isEnabled());
    for (QRadioButton* kind : group.findChildren<QRadioButton*>()) EXPECT_FALSE(kind->isEnabled());
  }
  // The config reports all three filters off, yet keeps their types and radii.
  const VDXSpotExtractionConfig off = dialog.getConfig();
  EXPECT_FALSE(off.isSmoothingFilterEnabled());
  EXPECT_FALSE(off.isTophatFilterEnabled());
  EXPECT_FALSE(off.isIsotropyFilterEnabled());
  EXPECT_EQ(off.getSmoothingFilterType(), VDXSpotExtractionSmoothing::Average);
  EXPECT_EQ(off.getSmoothingFilterRadius(), 2);
  EXPECT_EQ(off.getTophatFilterType(), VDXSpotExtractionTopHat::Flat);
  EXPECT_EQ(off.getTophatFilterRadius(), 7);
  EXPECT_EQ(off.getIsotropyFilterRadius(), 9);

  // Ticking the group again enables its controls once more.
  groupTitled(dialog, "Top-hat filter")->setChecked(true);
  EXPECT_TRUE(radiusOf(dialog, "Top-hat filter")->isEnabled());
  EXPECT_TRUE(childWithText(dialog, "Spherical")->isEnabled());
}

TEST_F(SpotExtractionDialog, RunWaitsForABasenameTheStackFileCanHold) {
  struct Case {
    QString typed;
    bool runnable;
    std::string basename;
  };
  // Spaces are trimmed and runs of spaces collapsed to one. An empty name is accepted. A text
  // containing "__NL__" or "__HS__" disables Run.
  const Case cases[] = {
      {"cells", true, "cells"}, {"  two   words ", true, "two words"},
      {"", true, ""},           {"a__NL__b", false, ""},
      {"x__HS__", false, ""},
  };
  // One dialog serves every case; typeInto replaces the whole text each time.
  VDXSpotExtractionConfigDialog dialog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    typeInto(*spotBasenameField(dialog), c.typed);
    EXPECT_EQ(childWithText<QPushButton>(dialog, "&Run")->isEnabled(), c.runnable);
    // The basename is read only while Run is enabled.
    if (c.runnable) {
      EXPECT_EQ(dialog.getConfig().getBasename(), c.basename);
    }
  }
}

TEST_F(SpotExtractionDialog, TheChannelOfAColourStackIsTheUsersChoice) {
  // Sections of one colour: red 200, green 0, blue 100; no filter, so the
  // threshold dialog offers the chosen channel's level as its maximum.
  VDXStack colours;
  // One 16 x 16 image of a single colour, used by both sections.
  const ImageSourceFile source = imageSource(dir / "colour.tif", 16, 16, {200, 0, 100});
  for (int k = 0; k < 2; ++k) appendSlice(colours, &source);
  VDXSpotExtractionConfig unfiltered;
  unfiltered.setSmoothingFilterEnabled(false);
  unfiltered.setTophatFilterEnabled(false);
  unfiltered.setIsotropyFilterEnabled(false);
  // Filters off through the kept settings, so the maximum on offer is the chosen channel's level.
  VDXSpotExtractionProcess::__config = unfiltered;
  struct Case {
    const char* channel;
    int maximum;
  };
  // Red gives 200 and Blue gives 100.
  for (const Case c : {Case{"Red channel", 200}, Case{"Blue channel", 100}}) {
    SCOPED_TRACE(c.channel);
    SpotThresholdOffer offer;
    prompter.dialogs.push_back([&](QDialog& dialog) {
      // For a colour stack the selector is enabled, with Intensity still chosen at first.
      EXPECT_TRUE(groupTitled(dialog, "Channel selector ")->isEnabled());
      EXPECT_TRUE(checked(dialog, "Intensity"));
      dialog.show();
      clickMark(childWithText(dialog, c.channel));
      childWithText<QPushButton>(dialog, "&Run")->click();
      return dialog.result();
    });
    prompter.dialogs.push_back([&](QDialog& dialog) {
      // Records the offer, then rejects, so the run ends without models.
      acceptSpotThreshold(0, &offer)(dialog);
      return static_cast<int>(QDialog::Rejected);
    });
    VDXSpotExtractionProcess process(&window);
    process.run(colours);
    EXPECT_EQ(offer.maximum, c.maximum);
  }
}

}  // namespace
