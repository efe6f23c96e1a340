// The user preferences.
#include "app/core/vdxpreferences.h"

#include <QSettings>
#include <algorithm>

#include "app/core/vdxconfig.h"

namespace {

// These defaults set the statics both here and in the constructor; load falls back to the current
// values, not to these, when a key is absent.
const int defaultMaxNumBackups = 5;
const bool defaultAutoDecimation = false;
const bool defaultPanoramaLabelEnabled = true;
const int defaultClickTolerance = 10;

const QString maxNumBackupsKey = QStringLiteral("preferences/maxNumBackups");
const QString autoDecimationKey = QStringLiteral("preferences/autoDecimation");
const QString panoramaLabelsKey = QStringLiteral("preferences/enablePanoramaLabels");
const QString clickToleranceKey = QStringLiteral("preferences/clickTolerance");
const QString backgroundColorKey = QStringLiteral("preferences/imageCanvasBackgroundColor");

}  // namespace

int VDXPreferences::__maxNumBackups = defaultMaxNumBackups;
bool VDXPreferences::__autoDecimation = defaultAutoDecimation;
bool VDXPreferences::__panoramaLabelEnabled = defaultPanoramaLabelEnabled;
int VDXPreferences::__clickTolerance = defaultClickTolerance;
// The colour's only default is set here, because the constructor leaves the colour alone.
QColor VDXPreferences::__imageCanvasBackgroundColor(Qt::darkGray);
// This is the one handle object; its constructor writes the same four defaults again during static
// initialisation.
VDXPreferences VDXPreferences::__preferences;

VDXPreferences::VDXPreferences() {
  __maxNumBackups = defaultMaxNumBackups;
  __autoDecimation = defaultAutoDecimation;
  __panoramaLabelEnabled = defaultPanoramaLabelEnabled;
  __clickTolerance = defaultClickTolerance;
}

void VDXPreferences::load() {
  QSettings store(appOrganizationName, appName);
  // A stored 25 becomes 10 and a stored -3 becomes 0; a value that is not a number gives 0 from
  // toInt, which is then clamped.
  __maxNumBackups = std::clamp(store.value(maxNumBackupsKey, __maxNumBackups).toInt(), 0, 10);
  __autoDecimation = store.value(autoDecimationKey, __autoDecimation).toBool();
  __panoramaLabelEnabled = store.value(panoramaLabelsKey, __panoramaLabelEnabled).toBool();
  // A stored 0 becomes 1 and a stored 80 becomes 50.
  __clickTolerance = std::clamp(store.value(clickToleranceKey, __clickTolerance).toInt(), 1, 50);
  const QColor color =
      store.value(backgroundColorKey, __imageCanvasBackgroundColor).value<QColor>();
  // A stored value that names no colour gives an invalid QColor, which is replaced by dark grey
  // rather than by the previous value.
  __imageCanvasBackgroundColor = color.isValid() ? color : QColor(Qt::darkGray);
}

void VDXPreferences::save() {
  QSettings store(appOrganizationName, appName);
  // All five values are written every time, even those still at their defaults.
  store.setValue(maxNumBackupsKey, __maxNumBackups);
  store.setValue(autoDecimationKey, __autoDecimation);
  store.setValue(panoramaLabelsKey, __panoramaLabelEnabled);
  store.setValue(clickToleranceKey, __clickTolerance);
  store.setValue(backgroundColorKey, __imageCanvasBackgroundColor);
}
