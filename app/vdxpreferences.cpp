// The user preferences.
#include "app/vdxpreferences.h"

#include <QSettings>
#include <algorithm>

#include "app/vdxconfig.h"

// Defaults, used until load() reads the stored values and as the fallbacks load() passes for
// missing keys.
int VDXPreferences::__maxNumBackups = 5;
bool VDXPreferences::__autoDecimation = false;
bool VDXPreferences::__panoramaLabelEnabled = true;
int VDXPreferences::__clickTolerance = 10;
QColor VDXPreferences::__imageCanvasBackgroundColor(Qt::darkGray);
// Defined after the other statics of this file, so its constructor sets the same defaults once
// more; the background colour is not among them.
VDXPreferences VDXPreferences::__preferences;

namespace {

// Every key lies in the "preferences" group of the store that load() and save() open.
const QString maxNumBackupsKey = QStringLiteral("preferences/maxNumBackups");
const QString autoDecimationKey = QStringLiteral("preferences/autoDecimation");
const QString panoramaLabelsKey = QStringLiteral("preferences/enablePanoramaLabels");
const QString clickToleranceKey = QStringLiteral("preferences/clickTolerance");
const QString backgroundColorKey = QStringLiteral("preferences/imageCanvasBackgroundColor");

}  // namespace

VDXPreferences::VDXPreferences() {
  __maxNumBackups = 5;
  __autoDecimation = false;
  __panoramaLabelEnabled = true;
  __clickTolerance = 10;
}

void VDXPreferences::load() {
  QSettings store(QStringLiteral("KORA"), appName);
  // A stored value outside 0 to 10 is clamped, e.g. 25 becomes 10; text that is not a number reads
  // as 0.
  __maxNumBackups = std::clamp(store.value(maxNumBackupsKey, __maxNumBackups).toInt(), 0, 10);
  __autoDecimation = store.value(autoDecimationKey, __autoDecimation).toBool();
  __panoramaLabelEnabled = store.value(panoramaLabelsKey, __panoramaLabelEnabled).toBool();
  // Clamped to 1 to 50, so a stored 0 becomes 1 and 80 becomes 50.
  __clickTolerance = std::clamp(store.value(clickToleranceKey, __clickTolerance).toInt(), 1, 50);
  const QColor color =
      store.value(backgroundColorKey, __imageCanvasBackgroundColor).value<QColor>();
  // A stored value that does not read as a valid colour falls back to dark gray, not to the colour
  // held before.
  __imageCanvasBackgroundColor = color.isValid() ? color : QColor(Qt::darkGray);
}

// Writes the current values as they are; load() clamps them again on the way back.
void VDXPreferences::save() {
  QSettings store(QStringLiteral("KORA"), appName);
  store.setValue(maxNumBackupsKey, __maxNumBackups);
  store.setValue(autoDecimationKey, __autoDecimation);
  store.setValue(panoramaLabelsKey, __panoramaLabelEnabled);
  store.setValue(clickToleranceKey, __clickTolerance);
  store.setValue(backgroundColorKey, __imageCanvasBackgroundColor);
}
