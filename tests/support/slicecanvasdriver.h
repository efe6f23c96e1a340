// Drives a slice editor's real canvas at image pixels with mouse events
// made as QTest makes them (at every widget point, (0, 0) included), QTest
// key events and context-menu events, whichever window holds the editor:
// a test's own editor or the one of a root window.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QPoint>
#include <QTest>
#include <cmath>
#include <stdexcept>

#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "support/mouseat.h"
#include "support/stackfixtures.h"

class SliceCanvasDriver {
 public:
  virtual ~SliceCanvasDriver() = default;

  // The canvas the events go to.
  virtual VDXSliceEditWidgetCanvas& canvas() = 0;

  // A plain zoom (best fit off) with the origin at pixel (0, 0).
  void setZoom(float zoom) {
    canvas().setBestFitMode(false, true);
    canvas().setZoomFactor(zoom);
    canvas().setViewOrigin(QPoint(0, 0));
  }

  // The widget point whose image pixel is (x, y): the first point of the
  // pixel's cell, which at a zoom below 1 exists only for the pixels at
  // whole steps of 1 / zoom (the test then picks those). Throws when the
  // pixel is not reached exactly.
  QPoint at(int x, int y) {
    const VDXSliceEditWidgetCanvas& c = canvas();
    const QPoint origin = c.getViewOrigin();
    const double zoom = c.getZoomFactor();
    const QPoint point(static_cast<int>(std::ceil((x - origin.x()) * zoom * c.betaWidth())),
                       static_cast<int>(std::ceil((y - origin.y()) * zoom * c.betaHeight())));
    if (c.convertToImagePosition(point) != QPoint(x, y))
      throw std::logic_error("pixel not reachable at this zoom");
    return point;
  }

  void press(int x, int y, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouseAt(canvas(), QTest::MousePress, button, modifiers, at(x, y));
  }
  // A move with the buttons pressed before (none: a move of the pointer).
  void move(int x, int y) {
    mouseAt(canvas(), QTest::MouseMove, Qt::NoButton, Qt::NoModifier, at(x, y));
  }
  void release(int x, int y, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouseAt(canvas(), QTest::MouseRelease, button, modifiers, at(x, y));
  }
  void click(int x, int y, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    press(x, y, button, modifiers);
    release(x, y, button, modifiers);
  }
  // Press, release, double click and release, as the window system sends
  // a double click.
  void doubleClick(int x, int y) {
    click(x, y);
    mouseAt(canvas(), QTest::MouseDClick, Qt::LeftButton, Qt::NoModifier, at(x, y));
    release(x, y);
  }
  // A press, moves through the points and a release at the last one.
  void drag(const Pixels& pixels) {
    press(pixels.front().first, pixels.front().second);
    for (std::size_t k = 1; k < pixels.size(); ++k) move(pixels[k].first, pixels[k].second);
    release(pixels.back().first, pixels.back().second);
  }

  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&canvas(), static_cast<Qt::Key>(key), modifiers);
  }

  // A context-menu event at pixel (x, y), as a right click makes it;
  // whether something consumed it.
  bool contextMenu(int x, int y) {
    const QPoint position = at(x, y);
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, canvas().mapToGlobal(position));
    return QApplication::sendEvent(&canvas(), &event);
  }

};
