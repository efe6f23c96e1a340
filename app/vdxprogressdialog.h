// VDXProgressDialog: a modal progress dialog that watches a core operation
// run on the GUI thread and lets the user cancel it.
#pragma once

#include <QProgressDialog>
#include <string>

#include "foundation/progressmonitor.h"

// The owner adds the dialog as a core monitor of the operation, runs the
// operation and asks wasCanceled() between stages. Each progress
// notification updates the dialog and processes the pending events of the
// application once (all kinds, user input included), so a click on Cancel
// is handled inside the notification and cancels the notifying subject at
// once. A click handled outside a notification cancels no subject; the
// owner sees it through wasCanceled(). Start, finish and cancel
// notifications change nothing. GUI thread only.
class VDXProgressDialog : public QProgressDialog, public ProgressMonitor {
  Q_OBJECT

 public:
  // Range 0 to 100, modal, shown as soon as a value is set; no parent.
  VDXProgressDialog();
  ~VDXProgressDialog() override;

  using ProgressMonitor::subjectProgressed;
  // The value 100 step / total, truncated toward zero (1 of 3 gives 33);
  // a total of 0 leaves the value. Then processes pending events.
  void subjectProgressed(unsigned int step, unsigned int total) override;
  // Shows the text as the label, then processes pending events.
  void subjectProgressed(const std::string& message) override;

 private slots:
  void cancelCurrentSubject();
};
