// The snake settings fields.
#include "app/widgets/vdxsnakeconfigeditor.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

namespace {

// Every decimal field is 50 by 25 px and keeps one decimal, so a value such as 2.34 is rounded to
// 2.3 when set.
QDoubleSpinBox* decimalBox(QWidget* parent, double minimum, double maximum, double step) {
  auto* box = new QDoubleSpinBox(parent);
  box->setFixedSize(50, 25);
  box->setDecimals(1);
  box->setRange(minimum, maximum);
  box->setSingleStep(step);
  return box;
}

}  // namespace

VDXSnakeConfigEditor::VDXSnakeConfigEditor(QWidget* parent)
    : QFrame(parent),
      alphaBox(decimalBox(this, 0.5, 5.0, 0.5)),
      thresholdBox(decimalBox(this, 1.0, 50.0, 0.5)),
      regMaxBox(decimalBox(this, 0.1, 10.0, 0.1)),
      adaptiveBox(new QCheckBox(QStringLiteral("Adaptive snake"), this)),
      allSliceBox(new QCheckBox(QStringLiteral("Run on every slice"), this)),
      propagationBox(new QCheckBox(QStringLiteral("Use propagation"), this)),
      scaleBox(new QSpinBox(this)) {
  scaleBox->setFixedSize(50, 25);
  // Scale takes whole values from 1 to 10; a scale of 0 shows as 1.
  scaleBox->setRange(1, 10);
  allSliceBox->setToolTip(
      QStringLiteral("Check this option to run the snake on every slice of the stack."));
  propagationBox->setToolTip(QStringLiteral(
      "This option is relevant only when running the snake on every slice of the stack.\n"
      "- If this option is checked, the snake will be propagated from the current slice to the "
      "next/previous one and so on.\n"
      "- Otherwise, the snake will be run independently on each slice, taking the current "
      "contour for initialization."));
  // The connection below is made before setConfig, so every later toggle of "Run on every slice"
  // also updates this box.
  propagationBox->setEnabled(false);
  connect(allSliceBox, &QCheckBox::stateChanged, this, &VDXSnakeConfigEditor::allSliceBoxChanged);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Alpha"), this), 0, 0);
  grid->addWidget(alphaBox, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Threshold"), this), 1, 0);
  grid->addWidget(thresholdBox, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Reg. max"), this), 2, 0);
  grid->addWidget(regMaxBox, 2, 1);
  grid->addWidget(adaptiveBox, 3, 0, 1, 2);
  grid->addWidget(allSliceBox, 4, 0, 1, 2);
  grid->addWidget(propagationBox, 5, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Scale"), this), 6, 0);
  grid->addWidget(scaleBox, 6, 1);
  // This starts from the SnakeConfig defaults with both run options off.
  setConfig(VDXSnakeConfig());
}

// Each box clamps to its own range: an alpha of 7.0 shows as 5.0, and a threshold of 0.2 shows as
// 1.0.
void VDXSnakeConfigEditor::setConfig(const VDXSnakeConfig& config) {
  alphaBox->setValue(config.getAlpha());
  thresholdBox->setValue(config.getGradThreshold());
  regMaxBox->setValue(config.getRegMax());
  // The box clamps; a scale beyond int would wrap before it could.
  scaleBox->setValue(static_cast<int>(std::min(config.getScale(), 10u)));
  adaptiveBox->setChecked(config.isAdaptive());
  allSliceBox->setChecked(config.getRunOverStack());
  propagationBox->setChecked(config.isPropagationEnabled());
  // setChecked emits stateChanged only when the state changes. This direct call therefore sets the
  // enabled state even when "Run on every slice" kept its mark.
  allSliceBoxChanged(allSliceBox->checkState());
}

// The result starts from a default config, so the settings that have no box here keep their
// defaults. Each value is narrowed to float, so 2.5 gives 2.5f.
VDXSnakeConfig VDXSnakeConfigEditor::getConfig() const {
  VDXSnakeConfig config;
  config.setAlpha(static_cast<float>(alphaBox->value()));
  config.setGradThreshold(static_cast<float>(thresholdBox->value()));
  config.setRegMax(static_cast<float>(regMaxBox->value()));
  config.setScale(static_cast<unsigned int>(scaleBox->value()));
  config.setAdaptive(adaptiveBox->checkState() == Qt::Checked);
  config.setRunOverStack(allSliceBox->checkState() == Qt::Checked);
  // The mark is read even while the box is disabled, so a propagation mark left on with "Run on
  // every slice" off is still returned.
  config.setPropagationEnabled(propagationBox->checkState() == Qt::Checked);
  return config;
}

void VDXSnakeConfigEditor::allSliceBoxChanged(int state) {
  // Any state other than Qt::Checked disables the box without clearing its mark.
  propagationBox->setEnabled(state == Qt::Checked);
}
