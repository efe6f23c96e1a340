// The progress of a tool run.
#include "app/tools/vdxrunprogress.h"

#include <algorithm>
#include <cstdint>

VDXRunProgress::VDXRunProgress(QWidget* parent, const QString& title, unsigned int parts)
    : dialog_(parent), parts_(std::max(parts, 1u)) {
  dialog_.setWindowTitle(title);
  // A bar that reaches its end would reset the dialog, and with it the
  // record of a Cancel.
  dialog_.setAutoReset(false);
  ProgressSubject::addMonitor(dialog_);
  // Shown at once, so that the user's input reaches no other window while
  // the run processes events.
  dialog_.show();
}

VDXRunProgress::~VDXRunProgress() { ProgressSubject::removeMonitor(dialog_); }

void VDXRunProgress::setPart(unsigned int part, const QString& label) {
  part_ = std::min(part, parts_ - 1);
  if (!label.isEmpty()) dialog_.setLabelText(label);
}

bool VDXRunProgress::wasCanceled() const { return isCanceled() || dialog_.wasCanceled(); }

void VDXRunProgress::subjectProgressed(unsigned int step, unsigned int total) {
  if (wasCanceled() || total == 0) return;
  if (sinceReport_.isValid() && !sinceReport_.hasExpired(kReportInterval)) return;
  sinceReport_.start();
  const std::uint64_t done = static_cast<std::uint64_t>(part_) * total + std::min(step, total);
  const std::uint64_t all = static_cast<std::uint64_t>(parts_) * total;
  notifyProgressed(static_cast<unsigned int>(done * kScale / all), kScale);
}

void VDXRunProgress::subjectProgressed(const std::string& message) {
  if (!wasCanceled()) notifyProgressed(message);
}
