// VDXStatusBar: a message area beside a progress bar, fed by core progress
// notifications.
#pragma once

#include <QFrame>
#include <string>

#include "foundation/progressmonitor.h"

class QProgressBar;
class QStatusBar;

// A core monitor for operations on the GUI thread (directly or through a
// progress relay). After each visible change it delivers the application's
// posted events (not user input), so the window repaints while the
// operation runs. Start and cancellation notifications are ignored.
class VDXStatusBar : public QFrame, public ProgressMonitor {
  Q_OBJECT

 public:
  explicit VDXStatusBar(QWidget* parent);

  using ProgressMonitor::subjectFinished;
  using ProgressMonitor::subjectProgressed;
  // The bar takes 100 step / total, truncated toward zero (1 of 3 gives
  // 33); only a new value changes it and delivers posted events. A total
  // of 0 changes nothing.
  void subjectProgressed(unsigned int step, unsigned int total) override;
  // Shows the text until the next message, then delivers posted events.
  void subjectProgressed(const std::string& message) override;
  // Shows the text for 2 seconds and empties the bar, then delivers posted
  // events.
  void subjectFinished(const std::string& message) override;

 private:
  QStatusBar* statusBar;
  QProgressBar* progressBar;
};
