// VDXDensityMapViewConfigEditor: the controls of one density map view's
// settings: name, kind, threshold with the map's range, percentile.
#pragma once

#include <QWidget>

#include "app/fusion/vdxdensitymapviewconfig.h"
#include "numex/numexvector.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

// Rows "Name", "Display" (the three kinds), "Threshold" (0 to 99.99, 15
// decimals, whatever the map's range), the range "(Density range:
// %.3g-%.3g)", "Percentile" (0 to 100, 1 decimal). The threshold row and
// the range are enabled only for "Isosurfaces", the percentile row only
// for "Percentile".
class VDXDensityMapViewConfigEditor : public QWidget {
  Q_OBJECT

 public:
  explicit VDXDensityMapViewConfigEditor(QWidget* parent);

  void setConfig(const VDXDensityMapViewConfig& config);
  VDXDensityMapViewConfig getConfig() const;
  // Smallest and largest value of the map.
  void setDensityRange(const Vector<float>& range);

  QLineEdit& nameEdit() const { return *name_; }
  QComboBox& viewTypeBox() const { return *viewType_; }
  QDoubleSpinBox& thresholdBox() const { return *threshold_; }
  QDoubleSpinBox& percentileBox() const { return *percentile_; }
  QLabel& rangeLabel() const { return *range_; }

 public slots:
  void viewTypeChange(int index);

 private:
  QLineEdit* name_;
  QComboBox* viewType_;
  QLabel* thresholdLabel_;
  QDoubleSpinBox* threshold_;
  QLabel* range_;
  QLabel* percentileLabel_;
  QDoubleSpinBox* percentile_;
};
