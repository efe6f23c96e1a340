// The dialog of a new density map view.
#include "app/fusion/vdxdensitymapviewdialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fusion/vdxdensitymapviewconfigeditor.h"

// The editor, the buttons and the layouts are children of the dialog, which deletes them with
// itself.
VDXDensityMapViewDialog::VDXDensityMapViewDialog(QWidget* parent) : QDialog(parent) {
  editor_ = new VDXDensityMapViewConfigEditor(this);
  auto* const ok = new QPushButton(QStringLiteral("Ok"), this);
  auto* const cancel = new QPushButton(QStringLiteral("Cancel"), this);
  // Ok closes the dialog as accepted and Cancel as rejected; neither button reads the editor.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* const buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(editor_);
  layout->addLayout(buttons);
  setWindowTitle(QStringLiteral("Creating density map view"));
}

// Forwards to the editor, which also enables the rows that suit the kind.
void VDXDensityMapViewDialog::setConfig(const VDXDensityMapViewConfig& config) {
  editor_->setConfig(config);
}

// Built from the controls at the time of the call, so it holds whatever the user has edited.
VDXDensityMapViewConfig VDXDensityMapViewDialog::getConfig() const { return editor_->getConfig(); }

// Only the range label changes; the threshold spin box keeps its own fixed range.
void VDXDensityMapViewDialog::setDensityRange(const Vector<float>& range) {
  editor_->setDensityRange(range);
}
