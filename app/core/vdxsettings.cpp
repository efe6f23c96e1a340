// The remembered settings.
#include "app/core/vdxsettings.h"

#include <QSettings>

#include "app/core/vdxconfig.h"

QStringList VDXSettings::__recentFilesList;
// The same cap applies when loading and in addRecentFile.
const int VDXSettings::__maxNumRecentFiles = 10;
QSize VDXSettings::__openStackDialogSize;
// The single instance. Until load() runs, both directories are the current directory.
VDXSettings VDXSettings::settings;

namespace {

const QSize defaultDialogSize(400, 300);

}  // namespace

VDXSettings::VDXSettings() : inputDirectory_(QDir::current()), outputDirectory_(QDir::current()) {}

void VDXSettings::load() {
  QSettings store(appOrganizationName, appName);
  const QString home = QDir::homePath();
  // When a key is absent the directories fall back to the home directory, not the current one the
  // constructor chose.
  inputDirectory_ = QDir(store.value(QStringLiteral("inputDirectory"), home).toString());
  outputDirectory_ = QDir(store.value(QStringLiteral("outputDirectory"), home).toString());
  __recentFilesList = store.value(QStringLiteral("recentFiles")).toStringList();
  // A store may hold more names than the cap. Only the first 10, the newest, are kept.
  if (__recentFilesList.size() > __maxNumRecentFiles)
    __recentFilesList.erase(__recentFilesList.begin() + __maxNumRecentFiles,
                            __recentFilesList.end());
  __openStackDialogSize =
      store.value(QStringLiteral("openStackDialogSize"), defaultDialogSize).toSize();
  // isEmpty is true when either side is zero or less. So a stored 0 x 300, though valid, is
  // replaced by 400 x 300.
  if (!__openStackDialogSize.isValid() || __openStackDialogSize.isEmpty())
    __openStackDialogSize = defaultDialogSize;
}

void VDXSettings::save() {
  QSettings store(appOrganizationName, appName);
  // Absolute paths are stored so that a relative QDir does not resolve against another working
  // directory next run.
  store.setValue(QStringLiteral("inputDirectory"), inputDirectory_.absolutePath());
  store.setValue(QStringLiteral("outputDirectory"), outputDirectory_.absolutePath());
  store.setValue(QStringLiteral("recentFiles"), __recentFilesList);
  store.setValue(QStringLiteral("openStackDialogSize"), __openStackDialogSize);
}

void VDXSettings::addRecentFile(const QString& file) {
  // A name already listed keeps its place, so reopening a file does not move it to the front.
  if (__recentFilesList.contains(file, Qt::CaseSensitive)) return;
  __recentFilesList.prepend(file);
  // Each call adds at most one name, so dropping the last, oldest entry brings a list of 11 back
  // to 10.
  if (__recentFilesList.size() > __maxNumRecentFiles) __recentFilesList.removeLast();
}
