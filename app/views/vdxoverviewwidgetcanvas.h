// VDXOverviewWidgetCanvas: the overview's canvas: the section and its
// items, and over them the frame of the main editor's visible rectangle.
#pragma once

#include <QRect>

#include "app/views/vdxslicewidgetcanvas.h"

// The frame is drawn in image coordinates, one pixel wide, in dashes of 3
// pixels alternately black and yellow, so that it shows on any image.
// Nothing is drawn for a null rectangle (the state at construction).
class VDXOverviewWidgetCanvas : public VDXSliceWidgetCanvas {
  Q_OBJECT

 public:
  explicit VDXOverviewWidgetCanvas(QWidget* parent);

  void setLocalView(const QRect& rect) { localView_ = rect; }
  const QRect& getLocalView() const { return localView_; }

  // The section's items, then the frame.
  void paintItems(const StackSlice& slice, QPainter& painter) override;
  using VDXSliceWidgetCanvas::paintItems;

 private:
  QRect localView_;
};
