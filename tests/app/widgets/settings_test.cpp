// Settings and preferences: defaults of an empty store, repairs of bad
// stored values, round trips through the store, and the preferences
// dialog's buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include "support/recordingclient.h"
#include "app/core/vdxpreferences.h"
#include "app/widgets/vdxpreferencesdialog.h"
#include "app/core/vdxsettings.h"

namespace {

// Each test starts from an empty store (the test program's temporary one)
// and the program's defaults.
class SettingsStore : public ::testing::Test {
 protected:
  SettingsStore() {
    // Clearing the store and the recent list at the start, and the store again in the destructor,
    // keeps one test's saved keys and recent files out of the next. The recent list has to be
    // cleared separately because it is static and lives outside the store.
    store().clear();
    VDXSettings::getRecentFilesList().clear();
    VDXPreferences defaults;
    // Qt::darkGray is (128, 128, 128). Both the empty-store test and the repaired unreadable
    // colour expect this background.
    VDXPreferences::setImageCanvasBackgroundColor(Qt::darkGray);
  }
  ~SettingsStore() override { store().clear(); }
  // Each call returns a new QSettings for the same organization and application, so every instance
  // here reads and writes one shared store.
  static QSettings store() { return QSettings(QStringLiteral("KORA"), QStringLiteral("Veldra")); }
};

// With nothing stored, both directories load as the home folder and the dialog size as 400 by 300.
// Of the preferences: 5 backups, decimation off, panorama labels on, tolerance 10.
TEST_F(SettingsStore, AnEmptyStoreGivesTheDefaults) {
  VDXSettings settings;
  settings.load();
  EXPECT_EQ(settings.getInputDirectory().absolutePath(), QDir::homePath());
  EXPECT_EQ(settings.getOutputDirectory().absolutePath(), QDir::homePath());
  EXPECT_TRUE(VDXSettings::getRecentFilesList().isEmpty());
  EXPECT_EQ(VDXSettings::getOpenStackDialogSize(), QSize(400, 300));
  VDXPreferences::load();
  EXPECT_EQ(VDXPreferences::getMaxNumBackups(), 5);
  EXPECT_FALSE(VDXPreferences::autoDecimationEnabled());
  EXPECT_TRUE(VDXPreferences::isPanoramaLabelEnabled());
  EXPECT_EQ(VDXPreferences::getClickTolerance(), 10);
  EXPECT_EQ(VDXPreferences::getImageCanvasBackgroundColor(), QColor(128, 128, 128));
}

// Eleven adds leave ten entries, newest first, so "/s/1.sdf" falls off the end. Adding the listed
// "/s/5.sdf" again leaves "/s/11.sdf" in front. "/S/5.sdf" differs only in case, yet is taken as a
// new name and goes to the front.
TEST_F(SettingsStore, TheRecentListKeepsTenNewestFirstAndListedNamesInPlace) {
  for (int k = 1; k <= 11; ++k) VDXSettings::addRecentFile(QStringLiteral("/s/%1.sdf").arg(k));
  QStringList& recent = VDXSettings::getRecentFilesList();
  ASSERT_EQ(recent.size(), 10);
  EXPECT_EQ(recent.front(), "/s/11.sdf");
  EXPECT_EQ(recent.back(), "/s/2.sdf");
  VDXSettings::addRecentFile("/s/5.sdf");
  EXPECT_EQ(recent.front(), "/s/11.sdf");
  VDXSettings::addRecentFile("/S/5.sdf");
  EXPECT_EQ(recent.front(), "/S/5.sdf");
}

// Settings are stored as top-level keys and preferences under "preferences/", nine keys in all.
// The value 0 for backups is kept as given.
TEST_F(SettingsStore, WhatIsSavedReadsBackIdentically) {
  VDXSettings saved;
  saved.setInputDirectory(QDir("/tmp"));
  saved.setOutputDirectory(QDir("/"));
  VDXSettings::addRecentFile("/a.sdf");
  VDXSettings::addRecentFile("/b.sdf");
  VDXSettings::setOpenStackDialogSize(QSize(640, 480));
  saved.save();
  VDXPreferences::setMaxNumBackups(0);
  VDXPreferences::enableAutoDecimation(true);
  VDXPreferences::setPanoramaLabelEnabled(false);
  VDXPreferences::setClickTolerance(50);
  VDXPreferences::setImageCanvasBackgroundColor(QColor(1, 2, 3));
  VDXPreferences::save();
  QStringList keys = store().allKeys();
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"inputDirectory", "openStackDialogSize", "outputDirectory",
                               "preferences/autoDecimation", "preferences/clickTolerance",
                               "preferences/enablePanoramaLabels",
                               "preferences/imageCanvasBackgroundColor",
                               "preferences/maxNumBackups", "recentFiles"}));

  // The static state is reset before loading, so every value checked below must come back from the
  // store and not from memory.
  VDXSettings::getRecentFilesList().clear();
  VDXSettings::setOpenStackDialogSize(QSize());
  VDXPreferences defaults;
  VDXPreferences::setImageCanvasBackgroundColor(Qt::darkGray);
  VDXSettings loaded;
  loaded.load();
  VDXPreferences::load();
  EXPECT_EQ(loaded.getInputDirectory().absolutePath(), "/tmp");
  EXPECT_EQ(loaded.getOutputDirectory().absolutePath(), "/");
  // "/b.sdf" comes first because it was added after "/a.sdf".
  EXPECT_EQ(VDXSettings::getRecentFilesList(), (QStringList{"/b.sdf", "/a.sdf"}));
  EXPECT_EQ(VDXSettings::getOpenStackDialogSize(), QSize(640, 480));
  EXPECT_EQ(VDXPreferences::getMaxNumBackups(), 0);
  EXPECT_TRUE(VDXPreferences::autoDecimationEnabled());
  EXPECT_FALSE(VDXPreferences::isPanoramaLabelEnabled());
  EXPECT_EQ(VDXPreferences::getClickTolerance(), 50);
  EXPECT_EQ(VDXPreferences::getImageCanvasBackgroundColor(), QColor(1, 2, 3));
}

// The inner block ends the writer's life before loading; its destructor writes the pending values
// to the store.
TEST_F(SettingsStore, BadStoredValuesAreRepaired) {
  {
    QSettings s = store();
    QStringList many;
    for (int k = 0; k < 12; ++k) many << QStringLiteral("/%1.sdf").arg(k);
    s.setValue("recentFiles", many);
    s.setValue("openStackDialogSize", QSize(-5, 3));
    s.setValue("preferences/maxNumBackups", 99);
    s.setValue("preferences/clickTolerance", 0);
    s.setValue("preferences/imageCanvasBackgroundColor", "no colour");
  }
  VDXSettings settings;
  settings.load();
  VDXPreferences::load();
  // Twelve stored names are cut to ten, keeping the stored order with "/0.sdf" first. A negative
  // size falls back to 400 by 300, 99 backups is lowered to 10, tolerance 0 is raised to 1, and an
  // unreadable colour falls back to dark gray.
  EXPECT_EQ(VDXSettings::getRecentFilesList().size(), 10);
  EXPECT_EQ(VDXSettings::getRecentFilesList().front(), "/0.sdf");
  EXPECT_EQ(VDXSettings::getOpenStackDialogSize(), QSize(400, 300));
  EXPECT_EQ(VDXPreferences::getMaxNumBackups(), 10);
  EXPECT_EQ(VDXPreferences::getClickTolerance(), 1);
  EXPECT_EQ(VDXPreferences::getImageCanvasBackgroundColor(), QColor(Qt::darkGray));
}

// Matches the exact button text and throws when none matches, so a missing button fails the test
// instead of being dereferenced.
QPushButton& button(QDialog& dialog, const QString& text) {
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text() == text) return *b;
  throw std::runtime_error("no button " + text.toStdString());
}

// The editor's spin boxes, backups first.
QSpinBox& spinBox(QDialog& dialog, int i) { return *dialog.findChildren<QSpinBox*>()[i]; }

TEST_F(SettingsStore, PreferencesDialogAppliesAnnouncesAndCancels) {
  std::vector<std::string> log;
  RecordingClient client("c", log);
  {
    VDXPreferencesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    QStringList texts;
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>()) texts << box->text();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts,
              (QStringList{"Automatic contour decimation", "Display image labels in panoramas",
                           "Maximum number of backup files", "Mouse click tolerance",
                           "Background color"}));
    // Apply and Cancel start disabled because nothing has been changed yet. OK is enabled and
    // accepts the dialog.
    EXPECT_FALSE(button(dialog, "Apply").isEnabled());
    EXPECT_FALSE(button(dialog, "Cancel").isEnabled());
    EXPECT_TRUE(button(dialog, "OK").isEnabled());
    button(dialog, "OK").click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(log, (std::vector<std::string>{"c:25"}));
    EXPECT_EQ(VDXPreferences::getClickTolerance(), 10);
  }
  {
    VDXPreferencesDialog dialog;
    // Spin box 1 is the click tolerance, with maximum 50. Spin box 0 is the backups, with maximum
    // 10, the same bound the repair at load applies.
    QSpinBox& tolerance = spinBox(dialog, 1);
    EXPECT_EQ(tolerance.maximum(), 50);
    EXPECT_EQ(spinBox(dialog, 0).maximum(), 10);
    // A change enables Apply, and applying disables it again. A later change to 30 followed by
    // Cancel rejects the dialog and keeps the applied 20.
    tolerance.setValue(20);
    EXPECT_TRUE(button(dialog, "Apply").isEnabled());
    button(dialog, "Apply").click();
    EXPECT_FALSE(button(dialog, "Apply").isEnabled());
    EXPECT_EQ(VDXPreferences::getClickTolerance(), 20);
    tolerance.setValue(30);
    button(dialog, "Cancel").click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(VDXPreferences::getClickTolerance(), 20);
  }
  // Neither the OK, Apply nor Cancel path wrote to the store.
  EXPECT_TRUE(store().allKeys().isEmpty()) << "preferences are written only at exit";
}

}  // namespace
