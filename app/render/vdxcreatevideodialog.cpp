// The dialog of a video recording.
#include "app/render/vdxcreatevideodialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/widgets/qinputbox.h"

VDXCreateVideoDialog::VDXCreateVideoDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Create Video Dialog"));
  // Non-modal, so the window behind it stays usable while the dialog is open.
  setModal(false);

  auto* const panel = new QFrame;
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* const rateGroup = new QGroupBox(QStringLiteral("Frame per seconds"));
  // The box takes values from 15 to 30 and shows them with the " fps" suffix; its first value is
  // set on the next line.
  frameRateBox_ = new QInputBox(QString(), rateGroup, 15, 30, QStringLiteral(" fps"));
  frameRateBox_->setValue(20);
  auto* const rateLayout = new QVBoxLayout(rateGroup);
  rateLayout->setContentsMargins(2, 2, 2, 2);
  rateLayout->setSpacing(5);
  rateLayout->addWidget(frameRateBox_);

  auto* const infoGroup = new QGroupBox(QStringLiteral("Informations"));
  frameCountLabel_ = new QLabel(QStringLiteral("0"));
  durationLabel_ = new QLabel(QStringLiteral("0"));
  auto* const infoLayout = new QGridLayout(infoGroup);
  infoLayout->setContentsMargins(2, 2, 2, 2);
  infoLayout->setSpacing(5);
  infoLayout->addWidget(new QLabel(QStringLiteral("Number of frames: ")), 1, 0);
  infoLayout->addWidget(frameCountLabel_, 1, 1);
  infoLayout->addWidget(new QLabel(QStringLiteral(" duration (seconds): ")), 2, 0);
  infoLayout->addWidget(durationLabel_, 2, 1);

  auto* const panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(10, 10, 10, 10);
  panelLayout->setSpacing(10);
  panelLayout->addWidget(rateGroup);
  panelLayout->addWidget(infoGroup);

  cancelButton_ = new QPushButton(QStringLiteral(" Cancel "));
  recordButton_ = new QPushButton(QStringLiteral(" Record "));
  stopButton_ = new QPushButton(QStringLiteral(" Stop "));
  // Stop stays off until startClicked turns it on.
  stopButton_->setEnabled(false);
  recordButton_->setFocusPolicy(Qt::StrongFocus);
  auto* const buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(10);
  for (QPushButton* const button : {cancelButton_, recordButton_, stopButton_}) {
    button->setDefault(true);
    buttons->addWidget(button);
  }

  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addWidget(panel);
  layout->addLayout(buttons);

  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  // The buttons switch first, so that a recording that cannot start can
  // switch them back.
  VDXGuiGuard::connect(recordButton_, &QPushButton::clicked, this, &VDXCreateVideoDialog::startClicked);
  // Connected after the switch on the same clicked signal; Qt calls the slots of one signal in the
  // order they were connected.
  connect(recordButton_, &QPushButton::clicked, this, &VDXCreateVideoDialog::videoStartClicked);
  connect(stopButton_, &QPushButton::clicked, this, &VDXCreateVideoDialog::videoStopClicked);
  // For Stop the order is reversed: the announcement is connected before the switch back.
  VDXGuiGuard::connect(stopButton_, &QPushButton::clicked, this, &VDXCreateVideoDialog::stopClicked);
  // Only forwards the new rate; the counts on show keep the old rate until setFrameRecord is
  // called again.
  connect(frameRateBox_, &QInputBox::valueChanged, this, &VDXCreateVideoDialog::frameChanged);
}

int VDXCreateVideoDialog::getFrame() const { return frameRateBox_->getValue(); }

void VDXCreateVideoDialog::setFrameRecord(int n) {
  frameCountLabel_->setNum(n);
  // Integer division truncates: 45 frames at 20 fps shows 2 seconds, and 19 frames shows 0.
  durationLabel_->setNum(n / frameRateBox_->getValue());
}

void VDXCreateVideoDialog::startClicked() {
  recordButton_->setEnabled(false);
  stopButton_->setEnabled(true);
  cancelButton_->setEnabled(true);
  // A new recording starts both counts at 0; setFrameRecord updates them from there.
  frameCountLabel_->setNum(0);
  durationLabel_->setNum(0);
  // Stop can now take keyboard focus by tab or by click.
  stopButton_->setFocusPolicy(Qt::StrongFocus);
}

void VDXCreateVideoDialog::stopClicked() {
  recordButton_->setEnabled(true);
  stopButton_->setEnabled(false);
  // Cancel stays enabled in both states, so the dialog can be closed during or after a recording.
  cancelButton_->setEnabled(true);
  cancelButton_->setFocusPolicy(Qt::StrongFocus);
}
