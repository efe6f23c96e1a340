// The base of every canvas tool.
#include "app/views/vdximagewidgetmediatordelegate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <iostream>

#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediator.h"
#include "foundation/exception.h"
#include "foundation/programerror.h"

// The tool becomes a child of the mediator, so Qt deletes it with the mediator. The canvas is read
// once here through getCanvas(), which dereferences the mediator's canvas pointer, so the mediator
// must already hold a canvas.
VDXImageWidgetMediatorDelegate::VDXImageWidgetMediatorDelegate(VDXImageWidgetMediator& mediator)
    : QObject(&mediator),
      mediator_(mediator),
      canvas_(&mediator.getCanvas()),
      active_(false),
      blocking_(false) {
  // Qt asks the filter installed last first, so a tool made later sees canvas events before the
  // tools made earlier.
  canvas_->installEventFilter(this);
}

VDXImageWidgetMediatorDelegate::~VDXImageWidgetMediatorDelegate() {
  // Only a warning is written here, because an exception thrown from a destructor would end the
  // program.
  if (active_)
    std::cerr << "VDXImageWidgetMediatorDelegate::~VDXImageWidgetMediatorDelegate(): "
                 "Destructor called while delegate is active\n";
  // The guarded pointer is null if the canvas went first. Otherwise the filter is removed so the
  // canvas stops calling this tool once it is gone.
  if (canvas_) canvas_->removeEventFilter(this);
}

void VDXImageWidgetMediatorDelegate::setActive(bool on) {
  if (on)
    activate();
  else
    deactivate();
}

void VDXImageWidgetMediatorDelegate::activate() {
  // A second activate() throws rather than being ignored, so activations and deactivations stay
  // paired one to one.
  if (active_)
    throwError<ProgramError>("void VDXImageWidgetMediatorDelegate::activate()",
                             "Activating already active delegate");
  active_ = true;
}

void VDXImageWidgetMediatorDelegate::deactivate() {
  if (!active_)
    throwError<ProgramError>("void VDXImageWidgetMediatorDelegate::deactivate()",
                             "Dectivating inactive delegate");
  active_ = false;
}

// The canvas is passed as the watched object, although eventFilter below does not use that
// argument.
bool VDXImageWidgetMediatorDelegate::process(QEvent* event) { return eventFilter(canvas_, event); }

bool VDXImageWidgetMediatorDelegate::eventFilter(QObject*, QEvent* event) {
  // Every event, whatever the watched object, goes to guardedDispatch with the canvas. Its result
  // decides whether the event is consumed.
  return guardedDispatch(canvas_, event);
}

void VDXImageWidgetMediatorDelegate::applyBlockingRule(QEvent* event) const {
  const bool canvasDisabled = canvas_ != nullptr && !canvas_->isEnabled();
  // The event is accepted, and so consumed, when the canvas is disabled, whatever the flags are.
  // Otherwise only an active and blocking tool accepts it. For example, an active tool that is not
  // blocking ignores the event, and the event goes on.
  event->setAccepted(canvasDisabled || (active_ && blocking_));
}

void VDXImageWidgetMediatorDelegate::mouseDoubleClickEvent(QMouseEvent* event) {
  applyBlockingRule(event);
}
void VDXImageWidgetMediatorDelegate::mousePressEvent(QMouseEvent* event) {
  applyBlockingRule(event);
}
void VDXImageWidgetMediatorDelegate::mouseMoveEvent(QMouseEvent* event) {
  applyBlockingRule(event);
}
void VDXImageWidgetMediatorDelegate::mouseReleaseEvent(QMouseEvent* event) {
  applyBlockingRule(event);
}
void VDXImageWidgetMediatorDelegate::tabletMoveEvent(QTabletEvent* event) {
  applyBlockingRule(event);
}
void VDXImageWidgetMediatorDelegate::tabletPressEvent(QTabletEvent* event) {
  applyBlockingRule(event);
}
void VDXImageWidgetMediatorDelegate::tabletReleaseEvent(QTabletEvent* event) {
  applyBlockingRule(event);
}
void VDXImageWidgetMediatorDelegate::keyPressEvent(QKeyEvent* event) { applyBlockingRule(event); }
void VDXImageWidgetMediatorDelegate::keyReleaseEvent(QKeyEvent* event) { applyBlockingRule(event); }
void VDXImageWidgetMediatorDelegate::contextMenuEvent(QContextMenuEvent* event) {
  applyBlockingRule(event);
}
