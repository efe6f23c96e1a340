// The overview's canvas.
#include "app/views/vdxoverviewwidgetcanvas.h"

#include <QPainter>

VDXOverviewWidgetCanvas::VDXOverviewWidgetCanvas(QWidget* parent) : VDXSliceWidgetCanvas(parent) {}

void VDXOverviewWidgetCanvas::paintItems(const StackSlice& slice, QPainter& painter) {
  // The items are drawn first so that the frame lies on top of them.
  VDXSliceWidgetCanvas::paintItems(slice, painter);
  if (localView_.isNull()) return;
  painter.setBrush(Qt::NoBrush);
  QPen pen;
  // A cosmetic pen of width 0 is one device pixel wide at any zoom.
  pen.setCosmetic(true);
  pen.setWidth(0);
  pen.setCapStyle(Qt::FlatCap);
  pen.setColor(QColor(0, 0, 0));
  pen.setDashPattern({3, 3, 3, 3});
  painter.setPen(pen);
  painter.drawRect(localView_);
  pen.setColor(QColor(255, 255, 0));
  // The pattern {0, 3, 3, 3} starts with an empty dash and a 3-pixel gap. That shifts the yellow
  // dashes by 3, so they fill the black pass's gaps.
  pen.setDashPattern({0, 3, 3, 3});
  painter.setPen(pen);
  painter.drawRect(localView_);
}
