// The progress of filling a measurement sheet.
#include "app/models/vdxsheetprogress.h"

#include <QWidget>

namespace {

// The progress dialog stays hidden for work shorter than this.
constexpr int kSheetProgressDelayMs = 500;

}  // namespace

VDXSheetProgress::VDXSheetProgress(QWidget& sheet, int total, VDXSheetWork* work)
    : busy_(work), work_(work), total_(static_cast<unsigned int>(total)), dialog_(sheet.window()) {
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.setMinimumDuration(kSheetProgressDelayMs);
  addMonitor(dialog_);
}

VDXSheetProgress::~VDXSheetProgress() { removeMonitor(dialog_); }

bool VDXSheetProgress::advance(int done) {
  notifyProgressed(static_cast<unsigned int>(done), total_);
  // Cancel stops the whole sheet, not only the table being filled.
  const bool canceled = isCanceled() || dialog_.wasCanceled();
  if (canceled && work_ != nullptr) work_->stop();
  return !canceled && !(work_ != nullptr && work_->stopRequested());
}
