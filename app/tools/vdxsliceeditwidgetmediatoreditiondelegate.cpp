// The slice editor's vertex edition tool.
#include "app/tools/vdxsliceeditwidgetmediatoreditiondelegate.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "app/widgets/vdxicon.h"
#include "app/widgets/vdxvertexeditiontoolbar.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// mode_ starts at Move, matching moveAction_, which createActions checks. item_ stays null until
// activate() finds a target.
VDXSliceEditWidgetMediatorEditionDelegate::VDXSliceEditWidgetMediatorEditionDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator),
      mode_(Move),
      item_(nullptr) {
  setBlocking(true);
  createActions();
}

VDXSliceEditWidgetMediatorEditionDelegate::~VDXSliceEditWidgetMediatorEditionDelegate() = default;

void VDXSliceEditWidgetMediatorEditionDelegate::createActions() {
  // Builds a checkable action parented to this delegate, whose icon name also serves as its object
  // name, and connects it to one mode slot.
  const auto modeAction = [this](const char* text, const char* icon,
                                 void (VDXSliceEditWidgetMediatorEditionDelegate::*slot)()) {
    auto* const action = new QAction(VDXIcon::get(icon), QString::fromLatin1(text), this);
    action->setObjectName(QString::fromLatin1(icon));
    action->setCheckable(true);
    VDXGuiGuard::connect(action, &QAction::triggered, this, slot);
    return action;
  };
  moveAction_ = modeAction("Move points", "moveVertex",
                           &VDXSliceEditWidgetMediatorEditionDelegate::setMoveMode);
  insertAction_ = modeAction("Insert points", "insertVertex",
                             &VDXSliceEditWidgetMediatorEditionDelegate::setInsertMode);
  deleteAction_ = modeAction("Delete points", "deleteVertex",
                             &VDXSliceEditWidgetMediatorEditionDelegate::setDeleteMode);
  moveAction_->setChecked(true);
  // The exclusive group unchecks the other two actions when one is triggered, so one mode shows
  // checked at a time.
  auto* const modes = new QActionGroup(this);
  modes->setExclusive(true);
  for (QAction* const action : {moveAction_, insertAction_, deleteAction_})
    modes->addAction(action);
  // End edition is outside the group and not checkable; it only calls cancel().
  endAction_ = new QAction(QStringLiteral("End edition"), this);
  VDXGuiGuard::connect(endAction_, &QAction::triggered, this,
                       &VDXSliceEditWidgetMediatorEditionDelegate::cancel);
  // The tool window has no parent and is owned through the unique_ptr. It is sized to its hint
  // once all four actions are in, then hidden until activate().
  toolWindow_ = std::make_unique<VDXVertexEditionToolBar>();
  for (QAction* const action : {moveAction_, insertAction_, deleteAction_, endAction_})
    toolWindow_->addAction(action);
  toolWindow_->setFixedSize(toolWindow_->sizeHint());
  toolWindow_->hide();
}

void VDXSliceEditWidgetMediatorEditionDelegate::activate() {
  if (isActive()) return;
  VDXSliceEditWidgetMediator& mediator = getMediator();
  VDXSliceEditWidgetCanvas& canvas = mediator.getCanvas();
  if (!canvas.hasSlice()) return;
  StackSlice& slice = canvas.getSlice();
  // The loop keeps overwriting selected, so the last item in slice order with a non-empty
  // selection wins. For example, with items 1 and 3 selected, item 3 is edited.
  ModelItem* selected = nullptr;
  for (int i = 0; i < slice.getNumItems(); ++i)
    if (!slice.getItem(i)->getSelection().isEmpty()) selected = slice.getItem(i);
  if (selected == nullptr) return;
  // The base activate() runs only once a target is found, so a start with nothing selected leaves
  // the tool inactive.
  VDXSliceEditWidgetMediatorDelegate::activate();
  item_ = selected;
  hold(*item_);
  // setMoveMode() resets mode_ and the label but not the action, so moveAction_ is checked
  // separately.
  setMoveMode();
  moveAction_->setChecked(true);
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
  // Places the tool window 10 pixels right of and below the canvas's top-left corner, in screen
  // coordinates.
  toolWindow_->move(canvas.mapToGlobal(QPoint(10, 10)));
  toolWindow_->show();
  mediator.requestLock(true);
}

void VDXSliceEditWidgetMediatorEditionDelegate::deactivate() {
  VDXSliceEditWidgetMediatorDelegate::deactivate();
  VDXSliceEditWidgetMediator& mediator = getMediator();
  QGuiApplication::restoreOverrideCursor();
  // The label is cleared to an empty string, not set to a word.
  if (mediator.hasStatusBar()) mediator.getStatusBar().setEditModeInfo(QString());
  item_ = nullptr;
  toolWindow_->hide();
  mediator.requestLock(false);
  // A drag still under way when the tool ends is closed here, the same way a release closes it.
  endPendingMove();
}

void VDXSliceEditWidgetMediatorEditionDelegate::abandon() {
  // drop() runs before cancel(), so the deactivate() that follows finds no drag to record for the
  // deleted item.
  editing_.drop();
  cancel();
}

void VDXSliceEditWidgetMediatorEditionDelegate::cancel() {
  if (isActive()) deactivate();
}

void VDXSliceEditWidgetMediatorEditionDelegate::showMode(const Mode& mode, const QString& label) {
  setMode(mode);
  VDXSliceEditWidgetMediator& mediator = getMediator();
  if (mediator.hasStatusBar()) mediator.getStatusBar().setEditModeInfo(label);
}

void VDXSliceEditWidgetMediatorEditionDelegate::setMoveMode() {
  showMode(Move, QStringLiteral("MOVE"));
}

void VDXSliceEditWidgetMediatorEditionDelegate::setInsertMode() {
  showMode(Insert, QStringLiteral("INSERT"));
}

void VDXSliceEditWidgetMediatorEditionDelegate::setDeleteMode() {
  showMode(Delete, QStringLiteral("DELETE"));
}

Vector<int> VDXSliceEditWidgetMediatorEditionDelegate::pixelAt(const QPoint& position) {
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  return canvas.convertToVectori(canvas.convertToImagePosition(position));
}

void VDXSliceEditWidgetMediatorEditionDelegate::endPendingMove() { editing_.release(); }

void VDXSliceEditWidgetMediatorEditionDelegate::moveModePressEvent(const Vector<int>& p) {
  editing_.grab(*item_, p);
}

void VDXSliceEditWidgetMediatorEditionDelegate::moveModeMoveEvent(const Vector<int>& p) {
  editing_.drag(p);
}

void VDXSliceEditWidgetMediatorEditionDelegate::moveModeReleaseEvent() { editing_.release(); }

void VDXSliceEditWidgetMediatorEditionDelegate::insertModePressEvent(const Vector<int>& p) {
  // The click tolerance is read from the canvas at each press, not kept by the tool.
  VDXVertexEditing::insert(*item_, p, detail::clickTolerance(getMediator().getCanvas()));
}

void VDXSliceEditWidgetMediatorEditionDelegate::deleteModePressEvent(const Vector<int>& p) {
  VDXVertexEditing::remove(*item_, p, detail::clickTolerance(getMediator().getCanvas()),
                           &getMediator().getCanvas());
}

void VDXSliceEditWidgetMediatorEditionDelegate::mousePressEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  // The event is accepted before the button check, so presses with other buttons are consumed too,
  // not passed on.
  event->accept();
  // Acts only when the left button is the one held; left together with another button does
  // nothing.
  if (event->buttons() != Qt::LeftButton) return;
  const Vector<int> p = pixelAt(event->position().toPoint());
  switch (mode_) {
    case Move:
      moveModePressEvent(p);
      break;
    case Insert:
      insertModePressEvent(p);
      break;
    case Delete:
      deleteModePressEvent(p);
      break;
  }
}

void VDXSliceEditWidgetMediatorEditionDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  event->accept();
  if (event->buttons() != Qt::LeftButton) return;
  // Insert mode ignores moves. Delete mode treats each move with the button down as another press,
  // so dragging across vertices removes each one within tolerance.
  if (mode_ == Move)
    moveModeMoveEvent(pixelAt(event->position().toPoint()));
  else if (mode_ == Delete)
    deleteModePressEvent(pixelAt(event->position().toPoint()));
}

void VDXSliceEditWidgetMediatorEditionDelegate::mouseReleaseEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  event->accept();
  // On release, buttons() no longer includes the released button, so button() is checked. Insert
  // and delete have no drag to end.
  if (event->button() == Qt::LeftButton && mode_ == Move) moveModeReleaseEvent();
}

void VDXSliceEditWidgetMediatorEditionDelegate::contextMenuEvent(QContextMenuEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  event->accept();
  // A stack-allocated menu parented to the canvas, offering the same actions as the tool window. A
  // mode chosen here checks the same exclusive group.
  QMenu popup(&getMediator().getCanvas());
  popup.addActions({moveAction_, insertAction_, deleteAction_});
  popup.addSeparator();
  popup.addAction(endAction_);
  // The menu is run through VDXPrompter at the event's global position rather than by calling exec
  // on the menu directly.
  VDXPrompter::current().exec(popup, event->globalPos());
}
