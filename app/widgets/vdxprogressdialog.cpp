// The cancellable progress dialog.
#include "app/widgets/vdxprogressdialog.h"

#include <QCoreApplication>

#include "app/core/vdxpercent.h"
#include "app/core/vdxshowntext.h"
#include "foundation/progresssubject.h"

// A minimum duration of 0 shows the dialog as soon as a value is set, with no delay first.
VDXProgressDialog::VDXProgressDialog(QWidget* parent) : QProgressDialog(parent) {
  setRange(0, 100);
  setModal(true);
  setMinimumDuration(0);
  connect(this, &QProgressDialog::canceled, this, &VDXProgressDialog::cancelCurrentSubject);
}

VDXProgressDialog::~VDXProgressDialog() = default;

void VDXProgressDialog::subjectProgressed(unsigned int step, unsigned int total) {
  // A total of 0 is skipped and leaves the shown value as it is. Events are still processed, so a
  // pending Cancel click is still handled.
  if (total != 0) setValue(detail::percent(step, total));
  processPendingEvents();
}

void VDXProgressDialog::subjectProgressed(const std::string& message) {
  setLabelText(VDXShownText::text(message));
  processPendingEvents();
}

void VDXProgressDialog::cancelCurrentSubject() {
  // There is no current subject when the click is handled outside a notification. Then nothing is
  // cancelled here, and the owner sees the click through wasCanceled().
  if (ProgressSubject* const subject = currentSubject()) subject->cancel();
}

void VDXProgressDialog::processPendingEvents() {
  // The timer is invalid before the first call, so the first call always processes events. With
  // the default 100 ms, calls at 0, 30 and 120 ms process at 0 and 120 only. The restart follows
  // processEvents, so the interval counts from the end of processing.
  if (sinceEvents_.isValid() && !sinceEvents_.hasExpired(eventInterval_)) return;
  QCoreApplication::processEvents();
  sinceEvents_.start();
}
