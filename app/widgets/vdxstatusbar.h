// VDXStatusBar: a message area beside a progress bar, fed by core progress
// notifications.
#pragma once

#include <QFrame>
#include <string>

#include "foundation/progressmonitor.h"

class QStatusBar;
class VDXProgressBar;

// A core monitor for operations on the GUI thread (directly or through a
// progress relay). After each visible change it delivers the application's
// posted events (not user input), so the window repaints while the
// operation runs. Start notifications are ignored; a cancellation empties
// the bar.
class VDXStatusBar : public QFrame, public ProgressMonitor {
  Q_OBJECT

 public:
  explicit VDXStatusBar(QWidget* parent);

  using ProgressMonitor::subjectCanceled;
  using ProgressMonitor::subjectFinished;
  using ProgressMonitor::subjectProgressed;
  // The bar takes 100 step / total, truncated toward zero (1 of 3 gives
  // 33); a total of 0 changes nothing. The bar repaints alone, at most
  // every 100 ms (VDXProgressBar); a value it shows at once delivers the
  // posted events, one that waits or repeats delivers nothing.
  void subjectProgressed(unsigned int step, unsigned int total) override;
  // Shows the text until the next message, then delivers posted events.
  void subjectProgressed(const std::string& message) override;
  // Shows the text for 2 seconds and empties the bar, then delivers posted
  // events.
  void subjectFinished(const std::string& message) override;
  // Empties the bar: a stopped operation leaves no share behind.
  void subjectCanceled(const std::string& message) override;

 private:
  QStatusBar* statusBar;
  VDXProgressBar* progressBar;
};
