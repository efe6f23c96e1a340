// The base of the software-painted editor's tools.
#include "app/views/vdxslicecanvasdelegate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QPoint>
#include <iostream>

#include "app/views/vdxpainter.h"
#include "app/views/vdxsliceeditcanvas.h"

// The watch gets abandon() as its callback, so deleting anything passed to hold() runs the tool's
// virtual abandon(). Installing the filter here means the tool sees the canvas's events from
// construction on, with no separate activation step.
VDXSliceCanvasDelegate::VDXSliceCanvasDelegate(VDXSliceEditCanvas& canvas)
    : canvas_(canvas), watch_([this] { abandon(); }) {
  canvas_.installEventFilter(this);
}

// Removing the filter keeps the canvas from reaching a destroyed tool. The canvas already removes
// it in delegateDone, and removing a filter that is not installed does nothing in Qt.
VDXSliceCanvasDelegate::~VDXSliceCanvasDelegate() { canvas_.removeEventFilter(this); }

void VDXSliceCanvasDelegate::start() {}

void VDXSliceCanvasDelegate::canvasPaintEvent() {}

// The canvas only queues the tool for deletion with deleteLater(). So the handler that called
// done() can still return through live code, but it must not use the tool afterwards.
void VDXSliceCanvasDelegate::done() {
  watch_.release();
  canvas_.delegateDone(*this);
}

void VDXSliceCanvasDelegate::abandon() { done(); }

// Naming the canvas as receiver passes the check in eventFilter. A synthetic event then takes the
// same guarded dispatch as a real one; startSelection relies on this to hand over the event that
// built the tool.
bool VDXSliceCanvasDelegate::process(QEvent* event) { return eventFilter(&canvas_, event); }

// Any other receiver gets false, so its event goes on unfiltered. For the canvas, guardedDispatch
// routes the event to the handlers below, and its result tells Qt whether the canvas still
// receives it.
bool VDXSliceCanvasDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &canvas_) {
    std::cerr << "*** WARNING: in bool VDXSliceCanvasDelegate::eventFilter(...)\n"
              << "*** WARNING: unexpected receiver - returning immediately\n";
    return false;
  }
  return guardedDispatch(&canvas_, event);
}

void VDXSliceCanvasDelegate::paintOverCanvas(const ModelItem& item) {
  const QRect view = canvas_.getView();
  const QRect model = canvas_.displayRect();
  // Both rectangles must be at least 2 by 2. A 1×300 view, for example, returns here without
  // painting.
  if (view.width() < 2 || view.height() < 2 || model.width() < 2 || model.height() < 2) return;
  // The canvas's view rectangle is the world and its display rectangle the model, so the painter
  // draws the item where the section is shown.
  VDXWMConverter converter;
  converter.setWorld(static_cast<unsigned int>(view.x()), static_cast<unsigned int>(view.y()),
                     static_cast<unsigned int>(view.width()),
                     static_cast<unsigned int>(view.height()));
  converter.setModel(static_cast<unsigned int>(model.x()), static_cast<unsigned int>(model.y()),
                     static_cast<unsigned int>(model.width()),
                     static_cast<unsigned int>(model.height()));
  VDXPainter painter(&canvas_);
  painter.setWMConverter(converter);
  painter.drawItem(item);
}

Vector<int> VDXSliceCanvasDelegate::qpoint2Vectori(const QPoint& p) const {
  Vector<int> v(2);
  v[0] = p.x();
  v[1] = p.y();
  return v;
}

// Every default accepts, so an event a tool leaves unhandled is consumed and never reaches the
// canvas. To let the canvas act on an event, a tool overrides the handler and ignores the event.
void VDXSliceCanvasDelegate::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::mousePressEvent(QMouseEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::tabletMoveEvent(QTabletEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::tabletPressEvent(QTabletEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::tabletReleaseEvent(QTabletEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::keyPressEvent(QKeyEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void VDXSliceCanvasDelegate::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
