// The status bar with its progress bar.
#include "app/widgets/vdxstatusbar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStatusBar>

#include "app/core/vdxpercent.h"
#include "app/core/vdxshowntext.h"
#include "app/widgets/vdxprogressbar.h"

VDXStatusBar::VDXStatusBar(QWidget* parent)
    : QFrame(parent), statusBar(new QStatusBar(this)), progressBar(new VDXProgressBar(this)) {
  statusBar->setSizeGripEnabled(false);
  // The progress bar keeps a fixed 150 px, and the message area takes the rest of the width.
  progressBar->setFixedWidth(150);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(statusBar);
  layout->addWidget(progressBar);
}

void VDXStatusBar::subjectProgressed(unsigned int step, unsigned int total) {
  if (total == 0) return;
  // Posted events are delivered only when the bar showed the value at once. A waiting or repeated
  // value delivers nothing.
  if (progressBar->setPercent(detail::percent(step, total))) QCoreApplication::sendPostedEvents();
}

void VDXStatusBar::subjectProgressed(const std::string& message) {
  statusBar->showMessage(VDXShownText::text(message));
  QCoreApplication::sendPostedEvents();
}

void VDXStatusBar::subjectFinished(const std::string& message) {
  // The message disappears after 2000 ms unless a later message replaces it.
  statusBar->showMessage(VDXShownText::text(message), 2000);
  progressBar->clear();
  QCoreApplication::sendPostedEvents();
}

// The message stays and no posted events are delivered; only the bar is emptied.
void VDXStatusBar::subjectCanceled(const std::string&) { progressBar->clear(); }
