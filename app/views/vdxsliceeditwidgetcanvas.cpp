// The canvas of the slice editor.
#include "app/views/vdxsliceeditwidgetcanvas.h"

#include <QLine>
#include <QPainter>

// Both pointers start null, so a fresh canvas paints only the section's own items until an owner
// sets them.
VDXSliceEditWidgetCanvas::VDXSliceEditWidgetCanvas(QWidget* parent)
    : VDXSliceWidgetCanvas(parent), extraItem_(nullptr), rubberLine_(nullptr) {}

void VDXSliceEditWidgetCanvas::paintItems(const StackSlice& slice, QPainter& painter) {
  VDXSliceWidgetCanvas::paintItems(slice, painter);
  // Drawn after the base pass, so the extra item lies above every item of the section.
  if (extraItem_ != nullptr) paintItem(*extraItem_, painter);
  // Last of all, so the rubber line stays visible over the extra item too.
  if (rubberLine_ != nullptr) paintRubberLine(*rubberLine_, painter);
}

void VDXSliceEditWidgetCanvas::paintRubberLine(const QLine& line, QPainter& painter) {
  // The pen is saved and restored so that it does not carry over to anything painted later in the
  // pass.
  painter.save();
  QPen pen(Qt::magenta, 3, Qt::DashLine);
  // A cosmetic pen keeps its 3-pixel width in device pixels whatever zoom the painter's transform
  // applies.
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.drawLine(line);
  painter.restore();
}
