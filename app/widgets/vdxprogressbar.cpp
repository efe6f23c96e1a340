// The progress bar that paces its repaints.
#include "app/widgets/vdxprogressbar.h"

VDXProgressBar::VDXProgressBar(QWidget* parent)
    : QProgressBar(parent), percent_(-1), interval_(std::chrono::milliseconds(100)) {
  setRange(0, 100);
  reset();
  due_.setSingleShot(true);
  connect(&due_, &QTimer::timeout, this, &VDXProgressBar::showPercent);
}

bool VDXProgressBar::setPercent(int percent) {
  if (percent == percent_) return false;
  percent_ = percent;
  if (due_.isActive()) return false;
  const qint64 interval = interval_.count();
  if (shown_.isValid() && shown_.elapsed() < interval) {
    due_.start(static_cast<int>(interval - shown_.elapsed()));
    return false;
  }
  showPercent();
  return true;
}

void VDXProgressBar::clear() {
  due_.stop();
  percent_ = -1;
  showPercent();
}

void VDXProgressBar::showPercent() {
  shown_.start();
  // setValue and reset repaint at once, which composes the whole window;
  // with updates off they only store the value, and turning updates on
  // again asks for an update of this bar alone.
  setUpdatesEnabled(false);
  if (percent_ < 0)
    reset();
  else
    setValue(percent_);
  setUpdatesEnabled(true);
}
