// VDXImageWidgetMediatorPixelInfoDelegate: writes the position and value
// of the image pixel under the pointer to an image view's status bar.
#pragma once

#include <QPoint>

#include "app/views/vdximagewidgetmediatordelegate.h"

// Not blocking: it reads every pointer move (the canvas tracks the mouse,
// so moves arrive without a button held) and passes each one on. The text
// is "X=<x>, Y=<y>" followed by the value by depth: ", Idx=<i>, RGB=<r>
// <g> <b>" for an indexed 8-bit image, ", G=<v>" for 8 and 16 bits,
// ", RGB=<r> <g> <b>" for 24 and 32 bits (the first three bytes); empty
// outside the image or without one. Nothing happens in a view without
// status bar.
class VDXImageWidgetMediatorPixelInfoDelegate : public VDXImageWidgetMediatorDelegate {
 public:
  explicit VDXImageWidgetMediatorPixelInfoDelegate(VDXImageWidgetMediator& mediator);

  // The text for the image pixel under the widget point.
  void updatePixelInfo(const QPoint& widgetPoint);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};
