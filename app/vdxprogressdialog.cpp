// The cancellable progress dialog.
#include "app/vdxprogressdialog.h"

#include <QCoreApplication>

#include "app/vdxpercent.h"
#include "foundation/progresssubject.h"

VDXProgressDialog::VDXProgressDialog() {
  // The range matches the percentages that subjectProgressed sets.
  setRange(0, 100);
  setModal(true);
  // A duration of 0 makes the dialog show as soon as the first value is set.
  setMinimumDuration(0);
  connect(this, &QProgressDialog::canceled, this, &VDXProgressDialog::cancelCurrentSubject);
}

VDXProgressDialog::~VDXProgressDialog() = default;

void VDXProgressDialog::subjectProgressed(unsigned int step, unsigned int total) {
  // A zero total is skipped, which also keeps detail::percent from dividing by zero.
  if (total != 0) setValue(detail::percent(step, total));
  // Lets a click on Cancel be handled while the notifying subject is still current.
  QCoreApplication::processEvents();
}

void VDXProgressDialog::subjectProgressed(const std::string& message) {
  setLabelText(QString::fromStdString(message));
  QCoreApplication::processEvents();
}

void VDXProgressDialog::cancelCurrentSubject() {
  // Outside a notification there is no current subject, and the click only sets wasCanceled().
  if (ProgressSubject* const subject = currentSubject()) subject->cancel();
}
