// The status line of the registration window.
#include "app/registration/vdxregistrationstatusbar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStatusBar>

#include "app/core/vdxshowntext.h"

// The size grip is turned off and the progress bar is fixed at 150 pixels to the right of the
// message area. Both widgets are children of this frame.
VDXRegistrationStatusBar::VDXRegistrationStatusBar(QWidget* parent)
    : QFrame(parent), statusBar_(new QStatusBar(this)), progressBar_(new QProgressBar(this)) {
  statusBar_->setSizeGripEnabled(false);
  progressBar_->setFixedWidth(150);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(statusBar_);
  layout->addWidget(progressBar_);
}

// The maximum is set only when it changes, and the value is then set to the step. Nothing here
// processes events, so the bar repaints only when a message is shown or `makeProgressBarStep`
// runs.
void VDXRegistrationStatusBar::subjectProgressed(unsigned int step, unsigned int total) {
  if (progressBar_->maximum() != static_cast<int>(total))
    progressBar_->setMaximum(static_cast<int>(total));
  progressBar_->setValue(static_cast<int>(step));
}

void VDXRegistrationStatusBar::subjectProgressed(const std::string& text) {
  // A report may name a section.
  message(VDXShownText::text(text));
}

void VDXRegistrationStatusBar::message(const QString& text) {
  statusBar_->showMessage(text);
  // Processing pending events here paints the message during long work. Any queued slot, including
  // a close of the window, can also run before this returns.
  QCoreApplication::processEvents();
}

void VDXRegistrationStatusBar::message(const QString& text, int milliseconds) {
  statusBar_->showMessage(text, milliseconds);
  QCoreApplication::processEvents();
}

// The step count is ignored. `reset` empties the bar, and `subjectProgressed` later sets its
// maximum.
void VDXRegistrationStatusBar::initProgressBar(int) {
  progressBar_->reset();
  progressBar_->show();
}

// The bar is only reset here; it stays visible.
void VDXRegistrationStatusBar::hideProgressBar() { progressBar_->reset(); }

// Only processes pending events; the bar's value is not changed.
void VDXRegistrationStatusBar::makeProgressBarStep() { QCoreApplication::processEvents(); }
