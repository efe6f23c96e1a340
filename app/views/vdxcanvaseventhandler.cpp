// The dispatch of canvas events to a tool's handlers.
#include "app/views/vdxcanvaseventhandler.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>

#include "app/core/vdxguiguard.h"

// Each case casts to the event class that its type has; true whenever a handler was called,
// whether or not the handler accepted the event.
bool VDXCanvasEventHandler::dispatch(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      mousePressEvent(static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::MouseButtonRelease:
      mouseReleaseEvent(static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::MouseButtonDblClick:
      mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::MouseMove:
      mouseMoveEvent(static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::KeyPress:
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    case QEvent::KeyRelease:
      keyReleaseEvent(static_cast<QKeyEvent*>(event));
      return true;
    case QEvent::ContextMenu:
      contextMenuEvent(static_cast<QContextMenuEvent*>(event));
      return true;
    case QEvent::TabletMove:
      tabletMoveEvent(static_cast<QTabletEvent*>(event));
      return true;
    case QEvent::TabletPress:
      tabletPressEvent(static_cast<QTabletEvent*>(event));
      return true;
    case QEvent::TabletRelease:
      tabletReleaseEvent(static_cast<QTabletEvent*>(event));
      return true;
    default:
      return false;
  }
}

// consumed starts true, so when a handler throws, the event counts as consumed and the Error box
// has already been shown over the canvas.
bool VDXCanvasEventHandler::guardedDispatch(QWidget* canvas, QEvent* event) {
  bool consumed = true;
  VDXGuiGuard::run(canvas, [&] {
    if (dispatch(event)) {
      // A QEvent starts out accepted, so a handler that never calls ignore() consumes the event;
      // one that calls ignore() leaves it to the canvas.
      consumed = event->isAccepted();
    } else {
      // An event of a kind without a handler is marked ignored, so the caller hands it back to the
      // canvas's own handling.
      event->ignore();
      consumed = false;
    }
  });
  return consumed;
}
