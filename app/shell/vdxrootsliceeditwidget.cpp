// The single-section editor of a root window.
#include "app/shell/vdxrootsliceeditwidget.h"

#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"

VDXRootSliceEditWidget::VDXRootSliceEditWidget(QWidget* parent) : VDXSliceEditWidget(parent) {}

VDXRootSliceEditWidget::~VDXRootSliceEditWidget() = default;

VDXRootSliceEditWidgetMediator& VDXRootSliceEditWidget::getMediator() const {
  // The base keeps the mediator that newMediator made, which is always this root kind, so the cast
  // holds for this widget.
  return dynamic_cast<VDXRootSliceEditWidgetMediator&>(VDXImageWidget::getMediator());
}

void VDXRootSliceEditWidget::setViewOrigin(const QPoint& origin) {
  VDXRootSliceEditWidgetMediator& mediator = getMediator();
  mediator.setViewOrigin(origin);
  // The view is read back from the canvas after the move rather than built from `origin`.
  notifyViewChange(mediator.getCanvas().currentView());
}

std::unique_ptr<VDXImageWidgetMediator> VDXRootSliceEditWidget::newMediator() {
  // The mediator is built on this widget and reaches it through that reference.
  return std::make_unique<VDXRootSliceEditWidgetMediator>(*this);
}
