// VDXSpotExtractionConfigEditor: the controls of the spot extraction's
// settings, one group per filter step and one for the results.
#pragma once

#include <QWidget>

#include "app/fusion/vdxspotextractionconfig.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// A passive editor. The checkable groups "Smoothing filter" (the kinds
// "Average", "Median", "Gaussian", radius 1 to 5 voxels), "Top-hat filter"
// ("Flat", "Spherical", radius 1 to 15) and "Isotropy filter" (radius 1 to
// 15) turn their step on or off, and unticked they disable what they hold;
// the group "Results" holds "Create one model per spot", "Represent spots
// using equivalent spheres" and the basename field, which starts at "spot"
// and which setConfig leaves alone.
class VDXSpotExtractionConfigEditor : public QWidget {
  Q_OBJECT

 public:
  explicit VDXSpotExtractionConfigEditor(QWidget* parent);

  // Radii, steps, kinds and result options from the record; not the
  // basename.
  void setConfig(const VDXSpotExtractionConfig& config);
  // Every field from the controls, starting from the defaults; the
  // basename is the field's text with its white space simplified (runs of
  // blanks one blank, ends trimmed), in UTF-8.
  VDXSpotExtractionConfig getConfig() const;

 signals:
  // The basename field's text changed (by the user or from code).
  void basenameEdited();

 private:
  QGroupBox* smoothingGroup;
  QRadioButton* averageButton;
  QRadioButton* medianButton;
  QRadioButton* gaussianButton;
  QSpinBox* smoothingRadiusBox;
  QGroupBox* tophatGroup;
  QRadioButton* flatButton;
  QRadioButton* sphericalButton;
  QSpinBox* tophatRadiusBox;
  QGroupBox* isotropyGroup;
  QSpinBox* isotropyRadiusBox;
  QCheckBox* separateModelsBox;
  QCheckBox* equivalentSpheresBox;
  QLineEdit* basenameEdit;
};
