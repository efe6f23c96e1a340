// The kernel method's settings.
#include "app/fusion/vdxdensitymappingconfigeditorkernel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

// Lays out two rows in a grid, with labels in column 0 and controls in column 1. The class has no
// getter, so nothing reads the chosen kernel or bandwidth back from it.
VDXDensityMappingConfigEditorKernel::VDXDensityMappingConfigEditorKernel(QWidget* parent)
    : QWidget(parent) {
  kernel_ = new QComboBox(this);
  // The first item added becomes current, so Gaussian is the default choice.
  kernel_->addItems({QStringLiteral("Gaussian"), QStringLiteral("Uniform"),
                     QStringLiteral("Epanechnikov"), QStringLiteral("Biweight")});
  bandwidth_ = new QSpinBox(this);
  bandwidth_->setRange(1, 20);
  bandwidth_->setSingleStep(1);
  bandwidth_->setValue(1);
  auto* const kernelLabel = new QLabel(QStringLiteral("Kernel"), this);
  // As its buddy, the label passes shortcut focus to the control beside it.
  kernelLabel->setBuddy(kernel_);
  auto* const bandwidthLabel = new QLabel(QStringLiteral("Bandwidth"), this);
  bandwidthLabel->setBuddy(bandwidth_);
  auto* const layout = new QGridLayout(this);
  layout->addWidget(kernelLabel, 0, 0);
  layout->addWidget(kernel_, 0, 1);
  layout->addWidget(bandwidthLabel, 1, 0);
  layout->addWidget(bandwidth_, 1, 1);
}
