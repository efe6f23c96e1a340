// The logic of the overview.
#include "app/views/vdxoverviewwidgetmediator.h"

#include "app/views/vdxoverviewwidget.h"
#include "app/views/vdxoverviewwidgetcanvas.h"
#include "app/views/vdxoverviewwidgetmediatordelegate.h"

namespace {
// The side, in pixels, of the square canvas.
constexpr int overviewSide = 256;
}  // namespace

VDXOverviewWidgetMediator::VDXOverviewWidgetMediator(VDXOverviewWidget& widget)
    : VDXSliceWidgetMediator(widget), frameTool_(nullptr) {}

VDXOverviewWidgetMediator::~VDXOverviewWidgetMediator() {
  // The tool is deactivated only when active, so a mediator that was never initialized, or whose
  // tool was stopped, does nothing here.
  if (frameTool_ != nullptr && frameTool_->isActive()) frameTool_->deactivate();
}

VDXOverviewWidget& VDXOverviewWidgetMediator::getWidget() {
  return dynamic_cast<VDXOverviewWidget&>(VDXImageWidgetMediator::getWidget());
}

VDXOverviewWidgetCanvas& VDXOverviewWidgetMediator::getCanvas() {
  return dynamic_cast<VDXOverviewWidgetCanvas&>(VDXImageWidgetMediator::getCanvas());
}

void VDXOverviewWidgetMediator::initialize() {
  getWidget().setScrollBarVisible(false);
  getCanvas().setBestFitMode(true, true);
  getCanvas().setFixedSize(overviewSide, overviewSide);
  frameTool_ = new VDXOverviewWidgetMediatorDelegate(*this);
  // The tool is made and activated before the base initialize() runs, so it exists once the
  // section view is set up.
  frameTool_->setActive(true);
  VDXSliceWidgetMediator::initialize();
}

void VDXOverviewWidgetMediator::setLocalView(const QRect& rect) {
  // The frame is only stored here. update() schedules a repaint, and paintItems draws the new
  // frame then.
  getCanvas().setLocalView(rect);
  getCanvas().update();
}

void VDXOverviewWidgetMediator::localViewChange(const QRect& rect) {
  // The dragged frame is not stored. It leaves through the widget's signal and comes back through
  // setLocalView only when the editor answers with its new view.
  getWidget().notifyLocalViewChange(rect);
}
