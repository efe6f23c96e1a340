// The end of a tool's run.
#include "app/tools/vdxtoolrun.h"

#include "app/core/vdxguiguard.h"
#include "app/views/vdximagewidgetmediatordelegate.h"

VDXToolRun::VDXToolRun(VDXImageWidgetMediatorDelegate& tool, std::function<void()> forget)
    : tool_(tool), forget_(std::move(forget)) {}

VDXToolRun::~VDXToolRun() {
  VDXGuiGuard::runDeferred([this] {
    if (forget_) forget_();
    if (tool_.isActive()) tool_.deactivate();
  });
}
