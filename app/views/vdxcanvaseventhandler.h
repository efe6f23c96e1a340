// VDXCanvasEventHandler: the handlers a canvas tool has for the canvas's
// mouse, tablet, key and context-menu events, and the one dispatch that
// hands each such event to its handler.
#pragma once

class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QTabletEvent;
class QWidget;

// Both generations of canvas tools (those of the OpenGL views and those of
// the software-painted canvas) derive from it and give every handler its
// default.
class VDXCanvasEventHandler {
 public:
  virtual ~VDXCanvasEventHandler() = default;

 protected:
  // Calls the handler of the event's kind; false for kinds without one.
  bool dispatch(QEvent* event);
  // The dispatch behind the GUI guard, its Error box over the canvas: true
  // when a handler took the event and accepted it; an event of a kind
  // without a handler is ignored and left to the canvas.
  bool guardedDispatch(QWidget* canvas, QEvent* event);

  virtual void mouseDoubleClickEvent(QMouseEvent* event) = 0;
  virtual void mousePressEvent(QMouseEvent* event) = 0;
  virtual void mouseMoveEvent(QMouseEvent* event) = 0;
  virtual void mouseReleaseEvent(QMouseEvent* event) = 0;
  virtual void tabletMoveEvent(QTabletEvent* event) = 0;
  virtual void tabletPressEvent(QTabletEvent* event) = 0;
  virtual void tabletReleaseEvent(QTabletEvent* event) = 0;
  virtual void keyPressEvent(QKeyEvent* event) = 0;
  virtual void keyReleaseEvent(QKeyEvent* event) = 0;
  virtual void contextMenuEvent(QContextMenuEvent* event) = 0;
};
