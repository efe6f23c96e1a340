// VDXPreferencesEditor: the panel of the preferences dialog: one control
// per preference.
#pragma once

#include <QFrame>

#include "app/core/vdxpreferences.h"

class ColorSelector;
class QCheckBox;
class QSpinBox;

// A passive panel: it shows values and reports edits through
// preferencesChanged(), emitted on every change of a check box, a spin box
// (0 to 10 backups, a tolerance of 1 to 50) or the colour.
class VDXPreferencesEditor : public QFrame {
  Q_OBJECT

 public:
  explicit VDXPreferencesEditor(QWidget* parent);

  // Shows the program-wide values (the handle names them).
  void setPreferences(const VDXPreferences&);
  // Copies the five controls' values into the program-wide preferences
  // (they take effect at once) and returns a handle.
  VDXPreferences getPreferences() const;

 signals:
  void preferencesChanged();

 private:
  QSpinBox* maxNumBackupsBox;
  QCheckBox* autoDecimationBox;
  QCheckBox* panoramaLabelBox;
  QSpinBox* clickToleranceBox;
  ColorSelector* backgroundColorSelector;
};
