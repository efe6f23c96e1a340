// The overview's frame tool.
#include "app/views/vdxoverviewwidgetmediatordelegate.h"

#include <QMouseEvent>

#include "app/views/vdxoverviewwidgetcanvas.h"
#include "app/views/vdxoverviewwidgetmediator.h"

VDXOverviewWidgetMediatorDelegate::VDXOverviewWidgetMediatorDelegate(
    VDXOverviewWidgetMediator& mediator)
    : VDXImageWidgetMediatorDelegate(mediator) {}

VDXOverviewWidgetMediator& VDXOverviewWidgetMediatorDelegate::overview() {
  return dynamic_cast<VDXOverviewWidgetMediator&>(getMediator());
}

void VDXOverviewWidgetMediatorDelegate::mousePressEvent(QMouseEvent* event) {
  VDXOverviewWidgetCanvas& canvas = overview().getCanvas();
  // The pointer's widget position is converted to image pixels so it can be compared with the
  // frame, which is kept in image coordinates.
  const QPoint p = canvas.convertToImagePosition(event->position().toPoint());
  // buttons() must be exactly LeftButton, so a press while another button is held starts no drag.
  // A null frame contains no point, so no drag starts while no frame is shown.
  if (event->buttons() == Qt::LeftButton && canvas.getLocalView().contains(p)) {
    anchor_ = p;
    event->accept();
  } else {
    event->ignore();
  }
}

void VDXOverviewWidgetMediatorDelegate::mouseMoveEvent(QMouseEvent* event) {
  // A move without a drag under way, or with other buttons held, is passed on untouched.
  if (event->buttons() != Qt::LeftButton || !anchor_) {
    event->ignore();
    return;
  }
  VDXOverviewWidgetCanvas& canvas = overview().getCanvas();
  const QPoint p = canvas.convertToImagePosition(event->position().toPoint());
  // Each move sends the frame shifted by the pointer's step since the last event. For example,
  // with the anchor at (10, 10) and the pointer now at (14, 7), the frame moves by (4, -3). The
  // anchor then takes the new point, so the next step is measured from here.
  overview().localViewChange(canvas.getLocalView().translated(p - *anchor_));
  anchor_ = p;
  event->accept();
}

void VDXOverviewWidgetMediatorDelegate::mouseReleaseEvent(QMouseEvent* event) {
  // button() names the button that was released. buttons() no longer includes it at this point, so
  // it could not detect the end of the drag.
  if (event->button() == Qt::LeftButton && anchor_) {
    anchor_.reset();
    event->accept();
  } else {
    event->ignore();
  }
}
