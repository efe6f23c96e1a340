// The pan tool of every image view.
#include "app/views/vdximagewidgetmediatorpandelegate.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabletEvent>

#include "app/views/vdximagewidget.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediator.h"

namespace {

bool penDown(const QTabletEvent* event) {
  // Only a pen with pressure above zero counts. A hovering pen (pressure 0) or another pointer
  // type neither sets the start point nor pans.
  return event->pointerType() == QPointingDevice::PointerType::Pen && event->pressure() > 0.0;
}

}  // namespace

VDXImageWidgetMediatorPanDelegate::VDXImageWidgetMediatorPanDelegate(
    VDXImageWidgetMediator& mediator)
    : VDXImageWidgetMediatorDelegate(mediator) {
  // Blocking is set, so while the tool is active the tools made before it and the canvas get none
  // of its event kinds.
  setBlocking(true);
}

void VDXImageWidgetMediatorPanDelegate::end() {
  // The cursor is restored first, then deactivate() runs, which throws ProgramError if the tool is
  // not active.
  QGuiApplication::restoreOverrideCursor();
  deactivate();
}

void VDXImageWidgetMediatorPanDelegate::keyPressEvent(QKeyEvent* event) {
  // Auto-repeated presses are left out, and so is an already active tool. Holding space therefore
  // activates once and pushes one override cursor. In best-fit mode space is passed on.
  if (!isActive() && !getMediator().getCanvas().isBestFitMode() && event->key() == Qt::Key_Space &&
      !event->isAutoRepeat()) {
    QGuiApplication::setOverrideCursor(Qt::OpenHandCursor);
    activate();
    event->accept();
  } else {
    event->ignore();
  }
}

void VDXImageWidgetMediatorPanDelegate::keyReleaseEvent(QKeyEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  // Only a real space release ends the pan. Other key releases are still consumed while the tool
  // is active.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) end();
  event->accept();
}

void VDXImageWidgetMediatorPanDelegate::mousePressEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  // The start point is taken only when the left button alone is down. A left plus right press is
  // consumed without one.
  if (event->buttons() == Qt::LeftButton) last_ = event->position().toPoint();
  event->accept();
}

void VDXImageWidgetMediatorPanDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  if (event->buttons() == Qt::LeftButton) pan(event->position().toPoint());
  event->accept();
}

void VDXImageWidgetMediatorPanDelegate::tabletPressEvent(QTabletEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  if (penDown(event)) last_ = event->position().toPoint();
  event->accept();
}

void VDXImageWidgetMediatorPanDelegate::tabletMoveEvent(QTabletEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  if (penDown(event)) pan(event->position().toPoint());
  event->accept();
}

void VDXImageWidgetMediatorPanDelegate::pan(const QPoint& p) {
  VDXImageWidgetMediator& mediator = getMediator();
  VDXImageWidgetCanvas& canvas = mediator.getCanvas();
  // The origin moves by the pointer's displacement. With last (100, 50), p (90, 60) and origin
  // (200, 300), the new origin is (190, 310).
  canvas.setViewOrigin(canvas.getViewOrigin() + (p - last_));
  canvas.update();
  // The origin is read back from the canvas rather than computed, so the scroll bars show the
  // value the canvas holds.
  const QPoint origin = canvas.getViewOrigin();
  {
    // With signals blocked, setValue does not reach the mediator's scroll-bar slot. The blockers
    // release the signals when the block closes.
    const QSignalBlocker horizontal(mediator.getHorizontalScrollBar());
    const QSignalBlocker vertical(mediator.getVerticalScrollBar());
    mediator.getHorizontalScrollBar().setValue(origin.x());
    mediator.getVerticalScrollBar().setValue(origin.y());
  }
  // The scroll bars stay silent, so the view is announced here directly.
  mediator.getWidget().notifyViewChange(canvas.currentView());
  // Each move pans relative to the previous one, not to the press point.
  last_ = p;
}
