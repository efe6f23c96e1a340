// The program's quit while it runs.
#include "app/core/vdxclosingrun.h"

#include <QWidget>

const VDXClosingRun* VDXClosingRun::current_ = nullptr;

VDXClosingRun::VDXClosingRun(const QList<QWidget*>& windows) {
  // Held as QPointer: a window deleted during the run reads as null and no longer matches any
  // window, even one at its old address.
  for (QWidget* const window : windows) windows_.append(window);
  current_ = this;
}

VDXClosingRun::~VDXClosingRun() { current_ = nullptr; }

bool VDXClosingRun::covers(const QWidget* window) {
  if (current_ == nullptr || window == nullptr) return false;
  for (const QPointer<QWidget>& covered : current_->windows_)
    if (covered.data() == window) return true;
  return false;
}
