// The drawing tool of the software-painted editor.
#include "app/tools/vdxslicecanvasitemdrawingdelegate.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include "app/core/vdxprompter.h"
#include "app/tools/vdxdrawnitem.h"
#include "app/views/vdxsliceeditcanvas.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// Lets the user draw one item of a model on the canvas's section with mouse, pen or keys, and
// paints the unfinished item over the canvas. The drawing lives in item_, which has its model and
// section but sits in neither list; apply() hands it to storeDrawnItem and cancel() frees it, and
// both end the tool through done(). The cross cursor and the canvas lock set here are undone in
// the destructor. While Space is held the pen is off, and mouse and key events are left
// unaccepted.
VDXSliceCanvasItemDrawingDelegate::VDXSliceCanvasItemDrawingDelegate(VDXSliceEditCanvas& canvas,
                                                                     Model& model)
    : VDXSliceCanvasDelegate(canvas), item_(std::make_unique<ModelItem>()) {
  item_->setModel(model);
  item_->setSlice(*canvas.getSlice());
  hold(model);
  hold(*canvas.getSlice());
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);
  canvas.setLocked(true);
}

VDXSliceCanvasItemDrawingDelegate::~VDXSliceCanvasItemDrawingDelegate() {
  QGuiApplication::restoreOverrideCursor();
  getCanvas().setLocked(false);
}

bool VDXSliceCanvasItemDrawingDelegate::drawsPoints() const {
  // item_ is null once the drawing has been stored or cancelled, so it is checked first.
  return item_ != nullptr &&
         item_->getModel()->getProperties().getGeometry() == MPrimitive::Polypoint;
}

bool VDXSliceCanvasItemDrawingDelegate::appendVertex(const QPoint& position) {
  VDXSliceEditCanvas& canvas = getCanvas();
  // A position outside the displayed rect returns false, which leaves the event unaccepted; once
  // item_ is gone, positions inside are accepted with no effect.
  if (!canvas.displayRect().contains(position)) return false;
  if (item_ == nullptr) return true;
  const Vector<int> p = qpoint2Vectori(canvas.widgetToWorld(position));
  const int n = item_->getSize();
  // A repeated position adds nothing, so a press or drag that stays on one pixel does not stack
  // duplicate vertices.
  if (n > 0 && item_->getVertices()[n - 1] == p) return true;
  item_->appendVertex(p);
  canvas.update();
  return true;
}

void VDXSliceCanvasItemDrawingDelegate::removeLastVertex() {
  if (item_ == nullptr || item_->getSize() == 0) return;
  // Taking away the only vertex drops the whole drawing and ends the tool, rather than leaving an
  // empty item.
  if (item_->getSize() == 1) {
    cancel();
    return;
  }
  item_->removeVertex(item_->getSize() - 1);
  getCanvas().update();
}

void VDXSliceCanvasItemDrawingDelegate::cancel() {
  item_.reset();
  getCanvas().update();
  done();
}

void VDXSliceCanvasItemDrawingDelegate::abandon() { cancel(); }

void VDXSliceCanvasItemDrawingDelegate::apply() {
  if (item_ == nullptr) return;
  // An empty drawing, or one under its geometry's minimum (after the warning), is cancelled.
  if (item_->getSize() == 0 ||
      !detail::drawingLongEnough(*item_, &getCanvas(), QStringLiteral("Operation canceled."))) {
    cancel();
    return;
  }
  try {
    // storeDrawnItem empties item_ even when it throws; done() runs before the rethrow so that the
    // tool still ends.
    detail::storeDrawnItem(item_, false);
  } catch (...) {
    done();
    throw;
  }
  getCanvas().update();
  done();
}

void VDXSliceCanvasItemDrawingDelegate::canvasPaintEvent() {
  if (item_ != nullptr) paintOverCanvas(*item_);
}

void VDXSliceCanvasItemDrawingDelegate::mousePressEvent(QMouseEvent* event) {
  if (!penEnabled_) {
    event->ignore();
    return;
  }
  if (event->buttons() == Qt::LeftButton) {
    event->setAccepted(appendVertex(event->position().toPoint()));
  } else if (event->buttons() == Qt::RightButton) {
    event->accept();
    cancel();
  } else {
    event->ignore();
  }
}

void VDXSliceCanvasItemDrawingDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (!penEnabled_ || event->buttons() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // For point sets a drag is accepted but adds nothing, since points come only from presses; other
  // geometries take a vertex at each new pixel.
  event->setAccepted(drawsPoints() || appendVertex(event->position().toPoint()));
}

void VDXSliceCanvasItemDrawingDelegate::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double-click first adds its own position and then finishes the drawing; outside the display
  // rect it does neither.
  if (!penEnabled_ || event->buttons() != Qt::LeftButton ||
      !appendVertex(event->position().toPoint())) {
    event->ignore();
    return;
  }
  event->accept();
  apply();
}

void VDXSliceCanvasItemDrawingDelegate::tabletMoveEvent(QTabletEvent* event) {
  event->accept();
  if (event->pointerType() != QPointingDevice::PointerType::Pen) return;
  // Pen moves add vertices only above a pressure threshold, 0.7 for point sets and 0.2 for
  // contours and lines, so point sets take vertices only under firm pressure.
  if (event->pressure() > (drawsPoints() ? 0.7 : 0.2)) appendVertex(event->position().toPoint());
}

void VDXSliceCanvasItemDrawingDelegate::tabletPressEvent(QTabletEvent* event) { event->accept(); }

void VDXSliceCanvasItemDrawingDelegate::tabletReleaseEvent(QTabletEvent* event) {
  event->accept();
}

void VDXSliceCanvasItemDrawingDelegate::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    // Space only switches the pen off and stays unaccepted; until it is released every other key,
    // press and move is ignored.
    penEnabled_ = false;
    event->ignore();
    return;
  }
  if (!penEnabled_) {
    event->ignore();
    return;
  }
  switch (event->key()) {
    case Qt::Key_X: {
      VDXSliceEditCanvas& canvas = getCanvas();
      // X adds a vertex at the cursor's current position, mapped from global to canvas
      // coordinates, without a click.
      event->setAccepted(appendVertex(canvas.mapFromGlobal(VDXPrompter::current().cursorPosition())));
      break;
    }
    case Qt::Key_Escape:
      event->accept();
      cancel();
      break;
    case Qt::Key_Backspace:
      event->accept();
      removeLastVertex();
      break;
    case Qt::Key_Return:
      event->accept();
      apply();
      break;
    default:
      event->ignore();
      break;
  }
}

void VDXSliceCanvasItemDrawingDelegate::keyReleaseEvent(QKeyEvent* event) {
  // Releases caused by auto-repeat of a held Space are skipped, so the pen comes back only on the
  // real release.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) penEnabled_ = true;
  event->ignore();
}
