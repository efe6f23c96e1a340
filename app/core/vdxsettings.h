// VDXSettings: what the program remembers of the user's work from one run
// to the next: the directories of the last files read and written, the
// recent stack files and the size of the open-stack file dialog.
#pragma once

#include <QDir>
#include <QSize>
#include <QString>
#include <QStringList>

// One object, VDXSettings::settings, loaded by main before the first window
// opens and saved after the event loop ends; in between it lives in memory
// only (two programs running at once each write their own view at exit,
// the last one winning). The store is the application's (organisation
// "KORA", application "Veldra"), with the top-level keys "inputDirectory",
// "outputDirectory" (absolute paths; the home directory when absent),
// "recentFiles" (newest first) and "openStackDialogSize" (400 x 300 when
// absent). Stored values that are unusable are repaired on loading: the
// recent list is cut to its 10 newest names, an invalid or empty size gives
// 400 x 300.
class VDXSettings {
 public:
  // Both directories the current directory.
  VDXSettings();

  void load();
  void save();

  void setInputDirectory(const QDir& d) { inputDirectory_ = d; }
  const QDir& getInputDirectory() const { return inputDirectory_; }
  void setOutputDirectory(const QDir& d) { outputDirectory_ = d; }
  const QDir& getOutputDirectory() const { return outputDirectory_; }

  static QStringList& getRecentFilesList() { return __recentFilesList; }
  // Puts the name first unless the list holds it already (exact,
  // case-sensitive comparison: it then keeps its place); beyond 10 names
  // the oldest goes.
  static void addRecentFile(const QString& file);
  static void setOpenStackDialogSize(const QSize& s) { __openStackDialogSize = s; }
  static QSize& getOpenStackDialogSize() { return __openStackDialogSize; }

  static VDXSettings settings;

 private:
  QDir inputDirectory_;
  QDir outputDirectory_;

  static QStringList __recentFilesList;
  static const int __maxNumRecentFiles;
  static QSize __openStackDialogSize;
};
