// VDXSliceEditWidgetCanvas: the canvas of the slice editor: the section
// view's canvas that also paints an item the section does not hold and a
// rubber line.
#pragma once

#include "app/views/vdxslicewidgetcanvas.h"

class QLine;

// The extra item is a drawing in progress, a tool's preview or another
// window's preview (the spot threshold): painted after the section's items
// like any of them, with its own selection marks, but never stored in the
// section. The rubber line is a segment in image pixels, painted last with
// a dashed magenta cosmetic pen 3 pixels wide. Both stay their owner's, who
// removes them (null) before they go; neither setter repaints, the caller
// does. Each starts from the painter's state at the beginning of the pass,
// as every item does.
class VDXSliceEditWidgetCanvas : public VDXSliceWidgetCanvas {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetCanvas(QWidget* parent);

  void setExtraItem(ModelItem* item) { extraItem_ = item; }
  ModelItem* getExtraItem() const { return extraItem_; }
  void setRubberLine(const QLine* line) { rubberLine_ = line; }
  const QLine* getRubberLine() const { return rubberLine_; }

  // The section's items, then the extra item, then the rubber line.
  void paintItems(const StackSlice& slice, QPainter& painter) override;
  void paintRubberLine(const QLine& line, QPainter& painter);

  using VDXSliceWidgetCanvas::paintItems;

 private:
  ModelItem* extraItem_;
  const QLine* rubberLine_;
};
