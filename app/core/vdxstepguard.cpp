// An undo step bound to a scope.
#include "app/core/vdxstepguard.h"

#include "app/core/vdxactionhistory.h"

VDXStepGuard::VDXStepGuard(VDXActionHistory& history) : history_(history), open_(false) {
  history_.openStep();
  open_ = true;
}

VDXStepGuard::~VDXStepGuard() {
  if (!open_) return;
  try {
    history_.abortStep();
  } catch (...) {
    // Already unwinding from the error that ended the scope: that one is
    // reported; the step is gone either way.
  }
}

void VDXStepGuard::close() {
  open_ = false;
  history_.closeStep();
}
