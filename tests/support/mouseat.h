// Mouse events at any widget point, as QTest makes them. QTest's own
// functions take a null point for "the widget's centre", so widget point
// (0, 0) cannot be reached through them.
#pragma once

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPoint>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>

// A press, release, double click or move at `point` of the widget, made as
// QTest makes it (without its QPA path): QTest's record of the held
// buttons and its event clock move on as under QTest's own functions, so
// that events sent through either follow one another as one sequence. A
// move with no button held moves the pointer itself, as under QTest; a
// click is a press and a release.
inline void mouseAt(QWidget& widget, QTest::MouseAction action, Qt::MouseButton button,
                    Qt::KeyboardModifiers modifiers, QPoint point) {
  // QTest's clock, without a mouse delay set.
  QTest::lastMouseTimestamp += 1;
  if (action == QTest::MouseClick) {
    mouseAt(widget, QTest::MousePress, button, modifiers, point);
    mouseAt(widget, QTest::MouseRelease, button, modifiers, point);
    return;
  }
  Qt::MouseButtons& held = QTestPrivate::qtestMouseButtons;
  QEvent::Type type = QEvent::MouseMove;
  switch (action) {
    case QTest::MousePress:
      held.setFlag(button, true);
      type = QEvent::MouseButtonPress;
      break;
    case QTest::MouseRelease:
      held.setFlag(button, false);
      type = QEvent::MouseButtonRelease;
      break;
    case QTest::MouseDClick:
      held.setFlag(button, true);
      type = QEvent::MouseButtonDblClick;
      break;
    default:
      if (held == Qt::NoButton) {
        QCursor::setPos(widget.mapToGlobal(point));
        QApplication::processEvents();
        return;
      }
      button = Qt::NoButton;
      break;
  }
  QMouseEvent event(type, point, widget.mapToGlobal(point), button, held,
                    modifiers & Qt::KeyboardModifierMask, QPointingDevice::primaryPointingDevice());
  event.setTimestamp(static_cast<quint64>(QTest::lastMouseTimestamp));
  // Not read as the second click of a double click.
  if (action == QTest::MouseRelease) QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(&widget, &event);
}
