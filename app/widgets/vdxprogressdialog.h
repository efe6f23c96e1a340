// VDXProgressDialog: a modal progress dialog that watches a core operation
// run on the GUI thread and lets the user cancel it.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <string>

#include "foundation/progressmonitor.h"

// The owner adds the dialog as a core monitor of the operation, runs the
// operation and asks wasCanceled() between stages. Progress
// notifications update the dialog and process the pending events of the
// application (all kinds, user input included), so a click on Cancel is
// handled inside a notification and cancels the notifying subject at once. A click handled outside a notification cancels no subject; the
// owner sees it through wasCanceled(). Start, finish and cancel
// notifications change nothing. GUI thread only.
//
// Processing the pending events costs far more than most steps of the
// work reported on (one isotropy run reports 51,200 steps), so a
// notification processes them only when the event interval has passed
// since the last time (100 ms by default, still a prompt answer to a
// click, and at 40 ms the rounds cost a tenth of such a run; the first
// notification always processes them). The value and the text are
// updated on every notification.
class VDXProgressDialog : public QProgressDialog, public ProgressMonitor {
  Q_OBJECT

 public:
  // Range 0 to 100, modal, shown as soon as a value is set.
  explicit VDXProgressDialog(QWidget* parent = nullptr);
  ~VDXProgressDialog() override;

  using ProgressMonitor::subjectProgressed;
  // The value 100 step / total, truncated toward zero (1 of 3 gives 33);
  // a total of 0 leaves the value. Then processes pending events.
  void subjectProgressed(unsigned int step, unsigned int total) override;
  // Shows the text as the label, then processes pending events.
  void subjectProgressed(const std::string& message) override;

  // The least time between two rounds of event processing, in ms; 0
  // processes them on every notification.
  void setEventInterval(int milliseconds) { eventInterval_ = milliseconds; }

 private slots:
  void cancelCurrentSubject();

 private:
  void processPendingEvents();

  int eventInterval_ = 100;
  QElapsedTimer sinceEvents_;
};
