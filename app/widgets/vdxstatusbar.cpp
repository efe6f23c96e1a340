// The status bar with its progress bar.
#include "app/widgets/vdxstatusbar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStatusBar>

#include "app/core/vdxpercent.h"

VDXStatusBar::VDXStatusBar(QWidget* parent)
    : QFrame(parent), statusBar(new QStatusBar(this)), progressBar(new QProgressBar(this)) {
  statusBar->setSizeGripEnabled(false);
  progressBar->setFixedWidth(150);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(statusBar);
  layout->addWidget(progressBar);
}

void VDXStatusBar::subjectProgressed(unsigned int step, unsigned int total) {
  if (total == 0) return;
  const int value = detail::percent(step, total);
  if (value == progressBar->value()) return;
  progressBar->setValue(value);
  QCoreApplication::sendPostedEvents();
}

void VDXStatusBar::subjectProgressed(const std::string& message) {
  statusBar->showMessage(QString::fromStdString(message));
  QCoreApplication::sendPostedEvents();
}

void VDXStatusBar::subjectFinished(const std::string& message) {
  statusBar->showMessage(QString::fromStdString(message), 2000);
  progressBar->reset();
  QCoreApplication::sendPostedEvents();
}
