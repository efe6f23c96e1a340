// The progress bar that paces its repaints.
#include "app/widgets/vdxprogressbar.h"

VDXProgressBar::VDXProgressBar(QWidget* parent)
    : QProgressBar(parent),
      percent_(-1),
      interval_(std::chrono::milliseconds(100)),
      clock_([] { return std::chrono::steady_clock::now(); }) {
  setRange(0, 100);
  reset();
  due_.setSingleShot(true);
  connect(&due_, &QTimer::timeout, this, &VDXProgressBar::showPercent);
}

bool VDXProgressBar::setPercent(int percent) {
  if (percent == percent_) return false;
  percent_ = percent;
  // Checked here and not left to the timer: work on the GUI thread may not
  // let the event loop run, and the timer then never fires.
  if (shown_) {
    const std::chrono::steady_clock::duration elapsed = clock_() - *shown_;
    if (elapsed < interval_) {
      if (!due_.isActive())
        due_.start(std::chrono::ceil<std::chrono::milliseconds>(interval_ - elapsed));
      return false;
    }
  }
  due_.stop();
  showPercent();
  return true;
}

void VDXProgressBar::clear() {
  due_.stop();
  percent_ = -1;
  showPercent();
}

void VDXProgressBar::showPercent() {
  shown_ = clock_();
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
