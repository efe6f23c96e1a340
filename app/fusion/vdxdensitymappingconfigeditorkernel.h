// VDXDensityMappingConfigEditorKernel: the settings of the kernel method
// (a kernel and a bandwidth), shown for completeness of the method list;
// no map is computed from them.
#pragma once

#include <QWidget>

class QComboBox;
class QSpinBox;

// "Kernel" ("Gaussian", "Uniform", "Epanechnikov", "Biweight") and
// "Bandwidth" (1 to 20, 1 at first), each label the buddy of its control.
class VDXDensityMappingConfigEditorKernel : public QWidget {
  Q_OBJECT

 public:
  explicit VDXDensityMappingConfigEditorKernel(QWidget* parent);

 private:
  QComboBox* kernel_;
  QSpinBox* bandwidth_;
};
