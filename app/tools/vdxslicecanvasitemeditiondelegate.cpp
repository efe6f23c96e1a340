// The vertex edition tool of the software-painted editor.
#include "app/tools/vdxslicecanvasitemeditiondelegate.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/views/vdxsliceeditcanvas.h"

// The canvas lock and the override cursor set here are undone by the destructor. Each
// setOverrideCursor pushes onto Qt's cursor stack, so the one restore there pops exactly this
// push.
VDXSliceCanvasItemEditionDelegate::VDXSliceCanvasItemEditionDelegate(VDXSliceEditCanvas& canvas,
                                                                     ModelItem& item)
    : VDXSliceCanvasDelegate(canvas), item_(item) {
  hold(item);
  canvas.setLocked(true);
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
}

VDXSliceCanvasItemEditionDelegate::~VDXSliceCanvasItemEditionDelegate() {
  QGuiApplication::restoreOverrideCursor();
  getCanvas().setLocked(false);
}

// Releasing before the base class ends the tool records a drag still under way. Without it,
// pressing End edition or Escape mid-drag would lose that edit.
void VDXSliceCanvasItemEditionDelegate::done() {
  editing_.release();
  VDXSliceCanvasDelegate::done();
}

// Here the drag is dropped rather than released, because the item it would write to is gone. The
// base done is called directly so that this class's done, which would release the drag, never
// runs.
void VDXSliceCanvasItemEditionDelegate::abandon() {
  editing_.drop();
  VDXSliceCanvasDelegate::done();
}

// Only the left button alone counts. For example, with the left and right buttons both held,
// buttons() is LeftButton|RightButton, which differs from LeftButton, so the call returns false.
// On false, position is left unchanged.
bool VDXSliceCanvasItemEditionDelegate::worldPositionOf(QMouseEvent* event,
                                                        Vector<int>& position) {
  VDXSliceEditCanvas& canvas = getCanvas();
  const QPoint at = event->position().toPoint();
  if (event->buttons() != Qt::LeftButton || !canvas.displayRect().contains(at)) return false;
  position = qpoint2Vectori(canvas.widgetToWorld(at));
  return true;
}

// The event is accepted before any check, so every press is consumed even when it does nothing.
// Insert and Delete act at once on the press within the grab radius. Move only grabs here, and
// later moves drag the grabbed vertex.
void VDXSliceCanvasItemEditionDelegate::mousePressEvent(QMouseEvent* event) {
  event->accept();
  Vector<int> p;
  if (!worldPositionOf(event, p)) return;
  switch (mode_) {
    case Move:
      editing_.grab(item_, p);
      break;
    case Insert:
      VDXVertexEditing::insert(item_, p, VDXVertexEditing::grabRadius);
      break;
    case Delete:
      VDXVertexEditing::remove(item_, p, VDXVertexEditing::grabRadius, &getCanvas());
      break;
    case None:
      break;
  }
}

// A move outside the display rectangle, or without the left button alone, does not call drag, so
// the grabbed vertex stays where the last accepted move put it.
void VDXSliceCanvasItemEditionDelegate::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  Vector<int> p;
  if (mode_ == Move && worldPositionOf(event, p)) editing_.drag(p);
}

// Uses button(), the button whose change caused the event, because on a release buttons() no
// longer includes the released button. A left release in Move mode ends the drag and records it as
// one undo step.
void VDXSliceCanvasItemEditionDelegate::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && mode_ == Move) editing_.release();
}

// Keys other than Escape are left unaccepted so that other handlers may take them.
void VDXSliceCanvasItemEditionDelegate::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    event->ignore();
    return;
  }
  event->accept();
  done();
}

// The popup lives on this stack frame, parented to the canvas. The three mode actions only set
// mode_, so a drag already grabbed is not released by switching modes. End edition goes through
// done, which records such a drag.
void VDXSliceCanvasItemEditionDelegate::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  QMenu popup(&getCanvas());
  using Report = VDXGuiGuard::Report;
  VDXGuiGuard::connect(popup.addAction(QStringLiteral("Move points")), &QAction::triggered, this,
                       &VDXSliceCanvasItemEditionDelegate::setMoveMode, Report::Now);
  VDXGuiGuard::connect(popup.addAction(QStringLiteral("Insert points")), &QAction::triggered,
                       this, &VDXSliceCanvasItemEditionDelegate::setInsertMode, Report::Now);
  VDXGuiGuard::connect(popup.addAction(QStringLiteral("Delete points")), &QAction::triggered,
                       this, &VDXSliceCanvasItemEditionDelegate::setDeleteMode, Report::Now);
  popup.addSeparator();
  VDXGuiGuard::connect(popup.addAction(QStringLiteral("End edition")), &QAction::triggered, this,
                       &VDXSliceCanvasItemEditionDelegate::done, Report::Now);
  VDXPrompter& prompter = VDXPrompter::current();
  prompter.exec(popup, prompter.cursorPosition());
}
