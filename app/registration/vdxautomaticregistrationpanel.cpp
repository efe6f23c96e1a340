// The panel of the automatic registration.
#include "app/registration/vdxautomaticregistrationpanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

VDXAutomaticRegistrationPanel::VDXAutomaticRegistrationPanel(QWidget* parent) : QFrame(parent) {
  // The raised frame holds the group box, and the outer layout has no margins, so the frame fills
  // the panel.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  auto* group = new QGroupBox("Automatic registration (beta)", frame);
  allSlicesBox_ = new QCheckBox("Register all slices", group);
  runButton_ = new QPushButton("Run", group);
  cancelButton_ = new QPushButton("Cancel", group);
  // Cancel starts disabled because no run is going on yet; setRunning later switches it.
  cancelButton_->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(runButton_);
  buttons->addWidget(cancelButton_);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(allSlicesBox_);
  groupLayout->addLayout(buttons);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(group);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);

  // qOverload<> picks the private slot runClicked() without arguments, because the signal
  // runClicked(config) shares its name.
  connect(runButton_, &QPushButton::clicked, this,
          qOverload<>(&VDXAutomaticRegistrationPanel::runClicked));
  connect(cancelButton_, &QPushButton::clicked, this, &VDXAutomaticRegistrationPanel::cancelClicked);
}

void VDXAutomaticRegistrationPanel::setRunning(bool running) {
  // Run and Cancel are always set to opposite states.
  runButton_->setEnabled(!running);
  cancelButton_->setEnabled(running);
}

// The check box is read only when Run is pressed, so a config carries the state at that moment
// rather than following later changes.
void VDXAutomaticRegistrationPanel::runClicked() {
  VDXAutomaticRegistrationConfig config;
  config.setRegisterAllSlices(allSlicesBox_->isChecked());
  emit runClicked(config);
}
