// Screenshots of widgets for GUI tests: a grab of a window with its OpenGL
// children, what the window system shows of a widget, and the counts and
// places of a colour in it. Tests assert on chosen pixels or on counts,
// never on a whole golden image (multisampling and line rasterisation
// follow the Mesa version).
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QOpenGLWidget>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QSignalSpy>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "support/signalwait.h"

// The widget as shown, in its logical pixels (device pixel ratio 1 on the
// test X server), its OpenGL children (and itself, when it is one)
// included. QWidget::grab alone loses what a QPainter draws inside
// paintGL: the grab redirects that painter to its own picture and then
// covers it with the framebuffer. So each visible OpenGL widget's
// framebuffer is grabbed on its own and drawn in its place, clipped to
// the part of it that shows.
inline QImage grabWidget(QWidget& widget) {
  QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QList<QOpenGLWidget*> surfaces = widget.findChildren<QOpenGLWidget*>();
  if (auto* const self = qobject_cast<QOpenGLWidget*>(&widget)) surfaces.prepend(self);
  QPainter painter(&shot);
  for (QOpenGLWidget* const surface : surfaces) {
    if (!surface->isVisible()) continue;
    const QPoint offset = surface->mapTo(&widget, QPoint(0, 0));
    painter.setClipRegion(surface->visibleRegion().translated(offset));
    painter.drawImage(offset, surface->grabFramebuffer());
  }
  return shot;
}

// Shows the surface at the size and waits until it has drawn a frame at
// it; false when it never does. A loaded X server without a window manager
// has been seen to give a new window the size of the one before, so the
// size is asked again until a frame of it has been drawn.
inline bool showAtSize(QOpenGLWidget& surface, QSize size) {
  QSignalSpy swapped(&surface, &QOpenGLWidget::frameSwapped);
  surface.resize(size);
  surface.show();
  if (!waitForSignals(swapped, 1)) return false;
  for (int request = 0; surface.size() != size && request < 10; ++request) {
    const int frames = swapped.count();
    surface.resize(size);
    if (!waitForSignals(swapped, frames + 1)) return false;
  }
  return surface.size() == size;
}

// The widget's part of its window as the window system holds it now (on
// xcb the X server's copy, which the screen shows), in its logical pixels.
// Unlike grabWidget, which paints the widget anew, it keeps what a repaint
// that never came left behind.
inline QImage grabShown(QWidget& widget) {
  QWidget& window = *widget.window();
  const QPoint offset = widget.mapTo(&window, QPoint(0, 0));
  return window.windowHandle()
      ->screen()
      ->grabWindow(window.winId(), offset.x(), offset.y(), widget.width(), widget.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Waits through the frames the surface's window composes until the window
// system shows what `shows` accepts (given grabShown(surface)); false when
// no frame brings it within `timeoutMs` of the last.
template <class Shows>
bool waitUntilShown(QOpenGLWidget& surface, Shows shows, int timeoutMs = 5000) {
  QSignalSpy frames(&surface, &QOpenGLWidget::frameSwapped);
  return waitUntil(
      frames, [&] { return shows(grabShown(surface)); }, timeoutMs);
}

// True once the window system shows in `area` (surface pixels) exactly
// what the surface paints now: nothing drawn over it has stayed behind.
inline bool waitUntilShownAsPainted(QOpenGLWidget& surface, const QRect& area,
                                    int timeoutMs = 5000) {
  return waitUntilShown(
      surface,
      [&](const QImage& shown) { return shown.copy(area) == grabWidget(surface).copy(area); },
      timeoutMs);
}

// True when each channel of a is within tolerance of b's.
inline bool nearColor(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the rectangle (the whole image by default) satisfy
// the test.
template <class Test>
int countPixels(const QImage& image, Test test, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  area &= image.rect();
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (test(image.pixelColor(x, y))) ++count;
  return count;
}

// How many pixels of the rectangle are within tolerance of the colour.
inline int countColor(const QImage& image, QColor color, int tolerance = 0,
                      QRect area = QRect()) {
  return countPixels(
      image, [&](QColor c) { return nearColor(c, color, tolerance); }, area);
}

// The grey level of a pixel (the mean of its three channels).
inline int greyAt(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return (c.red() + c.green() + c.blue()) / 3;
}
