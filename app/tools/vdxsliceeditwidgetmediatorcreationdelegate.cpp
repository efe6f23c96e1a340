// The slice editor's drawing tool.
#include "app/tools/vdxsliceeditwidgetmediatorcreationdelegate.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include "app/core/vdxpreferences.h"
#include "app/core/vdxprompter.h"
#include "app/tools/vdxdrawnitem.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// The pen must be the pointer type and press harder than 0.25. A light touch or a hover (pressure
// 0) adds no vertex, and an eraser or other pointer never draws.
bool penPressedForDrawing(const QTabletEvent* event) {
  return event->pointerType() == QPointingDevice::PointerType::Pen && event->pressure() > 0.25;
}

}  // namespace

VDXSliceEditWidgetMediatorCreationDelegate::VDXSliceEditWidgetMediatorCreationDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {
  setBlocking(true);
}

VDXSliceEditWidgetMediatorCreationDelegate::~VDXSliceEditWidgetMediatorCreationDelegate() = default;

// The guards run before the base activate(): an active tool, or a canvas without a slice, returns
// with nothing changed.
void VDXSliceEditWidgetMediatorCreationDelegate::activate(Model& model) {
  if (isActive()) return;
  VDXSliceEditWidgetMediator& mediator = getMediator();
  VDXSliceEditWidgetCanvas& canvas = mediator.getCanvas();
  if (!canvas.hasSlice()) return;
  StackSlice& slice = canvas.getSlice();
  VDXSliceEditWidgetMediatorDelegate::activate();
  // Each activation makes a new item. The previous one was released by finish(), so item_ only
  // ever holds the current drawing.
  item_ = std::make_unique<ModelItem>();
  item_->setModel(model);
  item_->setSlice(slice);
  // The model and the slice are held for as long as the drawing runs; abandon() drops the drawing
  // when one of them goes.
  hold(model);
  hold(slice);
  canvas.setExtraItem(item_.get());
  if (mediator.hasStatusBar()) mediator.getStatusBar().setEditModeInfo(QStringLiteral("CREATE"));
  mediator.requestLock(true);
  // Paired with restoreOverrideCursor in deactivate(). Because activate() returns early while
  // active, each activation pushes one cursor.
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);
}

void VDXSliceEditWidgetMediatorCreationDelegate::deactivate() {
  VDXSliceEditWidgetMediatorDelegate::deactivate();
  QGuiApplication::restoreOverrideCursor();
  VDXSliceEditWidgetMediator& mediator = getMediator();
  if (mediator.hasStatusBar()) mediator.getStatusBar().setEditModeInfo(QStringLiteral("READY"));
  mediator.requestLock(false);
}

void VDXSliceEditWidgetMediatorCreationDelegate::repaint() { getMediator().getCanvas().update(); }

bool VDXSliceEditWidgetMediatorCreationDelegate::appendVertex(const QPoint& position) {
  const std::optional<Vector<int>> pixel =
      detail::imagePixelAt(getMediator().getCanvas(), position);
  // A position off the image returns false. With no drawing (item_ null), it still reports whether
  // the pixel was on the image, but adds nothing.
  if (!pixel || item_ == nullptr) return pixel.has_value();
  const int n = item_->getSize();
  // Skips a repeat of the last vertex but still reports true. For example, two moves over pixel
  // (5, 7) give one vertex.
  if (n > 0 && item_->getVertices()[n - 1] == *pixel) return true;
  item_->appendVertex(*pixel);
  repaint();
  return true;
}

void VDXSliceEditWidgetMediatorCreationDelegate::removeLastVertex() {
  if (item_ == nullptr || item_->getSize() == 0) return;
  // Removing the only vertex would leave an empty item, so the whole drawing is canceled instead.
  if (item_->getSize() == 1) {
    cancel();
    return;
  }
  item_->removeVertex(item_->getSize() - 1);
  repaint();
}

void VDXSliceEditWidgetMediatorCreationDelegate::finish() {
  // The canvas lets go of the item before item_.reset() frees it, so it never paints a freed item.
  // deactivate() comes last, after the repaint.
  getMediator().getCanvas().setExtraItem(nullptr);
  item_.reset();
  repaint();
  deactivate();
}

void VDXSliceEditWidgetMediatorCreationDelegate::cancel() {
  // cancel() and abandon() share this path. While inactive it does nothing, so a second cancel
  // changes nothing.
  if (isActive()) finish();
}

void VDXSliceEditWidgetMediatorCreationDelegate::abandon() { cancel(); }

void VDXSliceEditWidgetMediatorCreationDelegate::apply() {
  if (!isActive()) return;
  // An empty drawing ends without storing anything and without a message.
  if (item_ == nullptr || item_->getSize() == 0) {
    finish();
    return;
  }
  // drawingLongEnough gets the canvas and the cancel text; when it returns false, the drawing is
  // dropped without storing.
  if (!detail::drawingLongEnough(*item_, &getMediator().getCanvas(),
                                 QStringLiteral("Creation canceled."))) {
    finish();
    return;
  }
  // Whatever store() throws, finish() still runs and restores the cursor, the label and the lock;
  // then the exception goes on to the caller.
  try {
    store();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void VDXSliceEditWidgetMediatorCreationDelegate::store() {
  // The drawing leaves the canvas before the data model takes it or it
  // goes: the canvas must never paint a freed item.
  getMediator().getCanvas().setExtraItem(nullptr);
  // The auto-decimation preference is read at each store, so a change in preferences applies to
  // the next drawing stored.
  detail::storeDrawnItem(item_, VDXPreferences::autoDecimationEnabled());
}

void VDXSliceEditWidgetMediatorCreationDelegate::mousePressEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  // buttons() must equal a single button: left held together with right does neither.
  if (event->buttons() == Qt::LeftButton)
    appendVertex(event->position().toPoint());
  else if (event->buttons() == Qt::RightButton)
    cancel();
  event->accept();
}

void VDXSliceEditWidgetMediatorCreationDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  // Left-button moves add vertices only for geometries other than Polypoint, so a point set gets
  // one point per press.
  if (event->buttons() == Qt::LeftButton && drawsWhileMoving())
    appendVertex(event->position().toPoint());
  event->accept();
}

void VDXSliceEditWidgetMediatorCreationDelegate::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  if (event->buttons() == Qt::LeftButton) {
    appendVertex(event->position().toPoint());
    // The double click's pixel is added first; if it equals the last vertex, the repeat check
    // keeps it from being doubled. apply() then stores the drawing.
    apply();
  }
  event->accept();
}

void VDXSliceEditWidgetMediatorCreationDelegate::tabletPressEvent(QTabletEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  if (penPressedForDrawing(event)) appendVertex(event->position().toPoint());
  event->accept();
}

void VDXSliceEditWidgetMediatorCreationDelegate::tabletMoveEvent(QTabletEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  if (penPressedForDrawing(event) && drawsWhileMoving()) appendVertex(event->position().toPoint());
  event->accept();
}

void VDXSliceEditWidgetMediatorCreationDelegate::keyPressEvent(QKeyEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Backspace:
      removeLastVertex();
      break;
    case Qt::Key_Return:
      apply();
      break;
    case Qt::Key_X: {
      VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
      // A key event carries no pointer position, so the cursor's global position from VDXPrompter
      // is mapped into canvas coordinates.
      appendVertex(canvas.mapFromGlobal(VDXPrompter::current().cursorPosition()));
      break;
    }
    default:
      break;
  }
  // Every key is accepted while active, including keys that are not handled.
  event->accept();
}

bool VDXSliceEditWidgetMediatorCreationDelegate::drawsWhileMoving() const {
  // Without a drawing (before activate() or after finish()), no move adds a vertex.
  return item_ != nullptr &&
         item_->getModel()->getProperties().getGeometry() != MPrimitive::Polypoint;
}
