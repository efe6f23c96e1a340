// The preferences panel.
#include "app/widgets/vdxpreferenceseditor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/widgets/colorselector.h"

namespace {

// A row of a label and its control.
void addRow(QVBoxLayout& layout, const QString& label, QWidget* control) {
  // The row has no parent until addLayout below takes it into the editor's layout. The label is
  // parented to the control's parent, which is the editor for every control made in the
  // constructor.
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(label, control->parentWidget()));
  row->addWidget(control);
  layout.addLayout(row);
}

}  // namespace

// Each control is made in the initialiser list with this frame as parent, so the frame owns and
// deletes them.
VDXPreferencesEditor::VDXPreferencesEditor(QWidget* parent)
    : QFrame(parent),
      maxNumBackupsBox(new QSpinBox(this)),
      autoDecimationBox(new QCheckBox(QStringLiteral("Automatic contour decimation"), this)),
      panoramaLabelBox(new QCheckBox(QStringLiteral("Display image labels in panoramas"), this)),
      clickToleranceBox(new QSpinBox(this)),
      backgroundColorSelector(new ColorSelector(this)) {
  setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  // The spin boxes clamp any value set outside these ranges: 12 backups show as 10, and a
  // tolerance of 0 shows as 1.
  maxNumBackupsBox->setRange(0, 10);
  clickToleranceBox->setRange(1, 50);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(autoDecimationBox);
  layout->addWidget(panoramaLabelBox);
  addRow(*layout, QStringLiteral("Maximum number of backup files"), maxNumBackupsBox);
  addRow(*layout, QStringLiteral("Mouse click tolerance"), clickToleranceBox);
  addRow(*layout, QStringLiteral("Background color"), backgroundColorSelector);

  // The signal carries no value, so a listener reads the edited values through getPreferences().
  // Because the connections exist before any setPreferences call, setting a control to a different
  // value also emits the signal.
  const auto changed = [this] { emit preferencesChanged(); };
  connect(autoDecimationBox, &QCheckBox::stateChanged, this, changed);
  connect(panoramaLabelBox, &QCheckBox::stateChanged, this, changed);
  connect(maxNumBackupsBox, &QSpinBox::valueChanged, this, changed);
  connect(clickToleranceBox, &QSpinBox::valueChanged, this, changed);
  connect(backgroundColorSelector, &ColorSelector::valueChanged, this, changed);
}

// The handle is not read: every value comes from a VDXPreferences static getter. Each control
// whose value changes emits its change signal, so this can emit preferencesChanged up to five
// times.
void VDXPreferencesEditor::setPreferences(const VDXPreferences&) {
  maxNumBackupsBox->setValue(VDXPreferences::getMaxNumBackups());
  autoDecimationBox->setChecked(VDXPreferences::autoDecimationEnabled());
  panoramaLabelBox->setChecked(VDXPreferences::isPanoramaLabelEnabled());
  clickToleranceBox->setValue(VDXPreferences::getClickTolerance());
  backgroundColorSelector->setValue(VDXPreferences::getImageCanvasBackgroundColor());
}

// Even though the method is const, it writes each control's value, in this order, through the
// static setters, and then returns __preferences by value.
VDXPreferences VDXPreferencesEditor::getPreferences() const {
  VDXPreferences::setMaxNumBackups(maxNumBackupsBox->value());
  VDXPreferences::enableAutoDecimation(autoDecimationBox->isChecked());
  VDXPreferences::setPanoramaLabelEnabled(panoramaLabelBox->isChecked());
  VDXPreferences::setClickTolerance(clickToleranceBox->value());
  VDXPreferences::setImageCanvasBackgroundColor(backgroundColorSelector->value());
  return VDXPreferences::__preferences;
}
