// VDXSnakeConfigEditor: the fields of the snake settings that the user
// edits before a run: alpha, threshold, maximal regularisation, adaptive
// mode, the two run options and the scale.
#pragma once

#include <QFrame>

#include "app/widgets/vdxsnakeconfig.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

// One grid, top to bottom: "Alpha" (0.5 to 5.0 by 0.5), "Threshold" (1.0
// to 50.0 by 0.5), "Reg. max" (0.1 to 10.0 by 0.1), all with one decimal;
// the check boxes "Adaptive snake", "Run on every slice" and "Use
// propagation"; "Scale" (1 to 10). Values beyond a box's range are clamped
// by the box. "Use propagation" is enabled exactly while "Run on every
// slice" is checked and keeps its mark while disabled. The search distance
// and the minimal regularisation are not shown: getConfig gives them their
// SnakeConfig defaults. Starts on the default settings.
class VDXSnakeConfigEditor : public QFrame {
  Q_OBJECT

 public:
  explicit VDXSnakeConfigEditor(QWidget* parent);

  void setConfig(const VDXSnakeConfig& config);
  VDXSnakeConfig getConfig() const;

 public slots:
  // Follows the state of "Run on every slice" (a Qt::CheckState): enables
  // "Use propagation" exactly while it is checked.
  void allSliceBoxChanged(int state);

 private:
  QDoubleSpinBox* alphaBox;
  QDoubleSpinBox* thresholdBox;
  QDoubleSpinBox* regMaxBox;
  QCheckBox* adaptiveBox;
  QCheckBox* allSliceBox;
  QCheckBox* propagationBox;
  QSpinBox* scaleBox;
};
