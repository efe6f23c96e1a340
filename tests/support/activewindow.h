// Making a window the active one in GUI tests, so that its window-wide
// shortcuts reach it.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QWidget>

#include "support/signalwait.h"

// True once the window is the application's active window. An X server
// without a window manager drops an activation asked for before it has
// mapped the window, and a loaded one may take its time: so each wait of a
// few seconds without the window becoming active asks again.
inline bool activateWindowAndWait(QWidget& window) {
  for (int request = 0; request < 10; ++request) {
    if (QApplication::activeWindow() == &window) return true;
    QSignalSpy focus(qApp, &QGuiApplication::focusWindowChanged);
    window.activateWindow();
    waitUntil(focus, [&window] { return QApplication::activeWindow() == &window; }, 3000);
  }
  return QApplication::activeWindow() == &window;
}
