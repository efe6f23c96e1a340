// The settings of a density map view.
#include "app/fusion/vdxdensitymapviewconfigeditor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"

namespace {

// Puts the label first when there is one. Stretch 1 gives the control all the width the label
// leaves.
QHBoxLayout* labelledRow(QLabel* label, QWidget* control) {
  auto* const row = new QHBoxLayout;
  if (label != nullptr) row->addWidget(label);
  row->addWidget(control, 1);
  return row;
}

}  // namespace

VDXDensityMapViewConfigEditor::VDXDensityMapViewConfigEditor(QWidget* parent) : QWidget(parent) {
  name_ = new QLineEdit(this);
  viewType_ = new QComboBox(this);
  // The combo rows follow __viewTypes, so a row index is also an index into that list.
  viewType_->addItems(VDXDensityMapViewConfig::__viewTypes);
  thresholdLabel_ = new QLabel(QStringLiteral("Threshold"), this);
  threshold_ = new QDoubleSpinBox(this);
  threshold_->setDecimals(15);
  threshold_->setRange(0.0, 99.99);
  range_ = new QLabel(this);
  percentileLabel_ = new QLabel(QStringLiteral("Percentile"), this);
  percentile_ = new QDoubleSpinBox(this);
  percentile_->setDecimals(1);
  percentile_->setRange(0.0, 100.0);

  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addLayout(labelledRow(new QLabel(QStringLiteral("Name"), this), name_));
  layout->addLayout(labelledRow(new QLabel(QStringLiteral("Display"), this), viewType_));
  layout->addLayout(labelledRow(thresholdLabel_, threshold_));
  layout->addWidget(range_);
  layout->addLayout(labelledRow(percentileLabel_, percentile_));

  // activated fires only on the user's choice, not on setCurrentIndex. So the constructor and
  // setConfig call viewTypeChange themselves.
  VDXGuiGuard::connect(viewType_, qOverload<int>(&QComboBox::activated), this,
                       &VDXDensityMapViewConfigEditor::viewTypeChange);
  // Row 0 is "Counts" here, so the threshold and percentile rows start disabled.
  viewTypeChange(viewType_->currentIndex());
}

void VDXDensityMapViewConfigEditor::viewTypeChange(int index) {
  // An index outside the list, such as -1 for no row, gives an empty kind, which disables both
  // rows.
  const QString type =
      index >= 0 && index < VDXDensityMapViewConfig::__viewTypes.size()
          ? VDXDensityMapViewConfig::__viewTypes[index]
          : QString();
  const bool iso = type == VDXDensityMapViewConfig::__viewTypeIsosurface;
  const bool percentile = type == VDXDensityMapViewConfig::__viewTypePercentile;
  thresholdLabel_->setEnabled(iso);
  threshold_->setEnabled(iso);
  range_->setEnabled(iso);
  percentileLabel_->setEnabled(percentile);
  percentile_->setEnabled(percentile);
}

void VDXDensityMapViewConfigEditor::setConfig(const VDXDensityMapViewConfig& config) {
  name_->setText(config.getName());
  // A kind that is not in the list makes indexOf return -1, which leaves the combo with no row
  // chosen.
  viewType_->setCurrentIndex(VDXDensityMapViewConfig::__viewTypes.indexOf(config.getViewType()));
  threshold_->setValue(config.getThreshold());
  percentile_->setValue(config.getPercentile());
  // Setting the index from code emits no activated, so the rows' enabled state is brought in line
  // here.
  viewTypeChange(viewType_->currentIndex());
}

VDXDensityMapViewConfig VDXDensityMapViewConfigEditor::getConfig() const {
  VDXDensityMapViewConfig config;
  config.setName(name_->text());
  // Takes the row's text, which is the kind itself. The text is empty when no row is chosen.
  config.setViewType(viewType_->currentText());
  // The spin boxes hold doubles; they are narrowed to float for the config.
  config.setThreshold(static_cast<float>(threshold_->value()));
  config.setPercentile(static_cast<float>(percentile_->value()));
  return config;
}

void VDXDensityMapViewConfigEditor::setDensityRange(const Vector<float>& range) {
  // %.3g keeps three significant digits: a range of 0.00012345 and 250 reads "(Density range:
  // 0.000123-250)".
  range_->setText(QString::asprintf("(Density range: %.3g-%.3g)", static_cast<double>(range[0]),
                                    static_cast<double>(range[1])));
}
