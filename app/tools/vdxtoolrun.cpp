// The end of a tool's run.
#include "app/tools/vdxtoolrun.h"

#include "app/core/vdxguiguard.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetmediatordelegate.h"

// The editor is taken from the tool once, here, so the run's mark ends on the same editor it began
// on.
VDXToolRun::VDXToolRun(VDXSliceEditWidgetMediatorDelegate& tool, std::function<void()> forget)
    : tool_(tool), editor_(tool.getMediator()), forget_(std::move(forget)) {
  editor_.beginRun();
}

VDXToolRun::~VDXToolRun() {
  VDXGuiGuard::runDeferred([this] {
    if (forget_) forget_();
    if (tool_.isActive()) tool_.deactivate();
  });
  // endRun follows the hand-off of the forget-and-deactivate work to runDeferred, so the mark from
  // beginRun is ended in the destructor itself.
  editor_.endRun();
}
