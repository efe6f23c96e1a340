// VDXImageWidgetMediatorPanDelegate: moves an image view while the space
// key is held and the pointer is dragged.
#pragma once

#include <QPoint>

#include "app/views/vdximagewidgetmediatordelegate.h"

// Blocking. Space pressed over a canvas that is not in best-fit mode
// activates the tool with the open-hand override cursor; releasing space
// ends it and restores the cursor. While active, a drag with exactly the
// left button (or a pen pressed on a tablet) moves the view origin by the
// pointer's displacement in logical pixels, in the same direction, at any
// zoom; every key release and every mouse and tablet event is consumed,
// whether it pans or not.
class VDXImageWidgetMediatorPanDelegate : public VDXImageWidgetMediatorDelegate {
 public:
  explicit VDXImageWidgetMediatorPanDelegate(VDXImageWidgetMediator& mediator);

  // Restores the override cursor and deactivates: how the view's owner
  // ends a pan that is under way when the view goes.
  void end();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void tabletMoveEvent(QTabletEvent* event) override;
  void tabletPressEvent(QTabletEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // Moves the origin by p - last position, repaints, sets the scroll bars
  // without their signals, announces the view and remembers p.
  void pan(const QPoint& p);

  QPoint last_;
};
