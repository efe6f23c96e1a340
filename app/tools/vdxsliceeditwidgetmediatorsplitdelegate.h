// VDXSliceEditWidgetMediatorSplitDelegate: the slice editor's cut of the
// selected contour along a line that the user drags ("Split contour").
#pragma once

#include <QLine>
#include <memory>

#include "app/views/vdxsliceeditwidgetmediatordelegate.h"
#include "geometry/curve.h"

class ModelItem;

// Active from activate() to the end of one left drag: the section is
// locked and the pointer is the pointing hand meanwhile. A left press
// starts the rubber line (image pixels) at the press, moves with the left
// button held stretch it, and the left release cuts the contour (the
// section's first item with a selection) along it, then ends the tool: one
// drag, one attempt. Other buttons neither start nor end a drag; presses
// are consumed while a line is being dragged.
//
// The cut is detail::cutContour's (pieces made of the contour's own
// vertices, the same for either drag direction). A cut that is made
// replaces the contour by the pieces, as new items of its model on its
// section, in one undo step ("Item creation"): one undo brings the contour
// back. A line crossing the contour fewer than twice changes nothing; one
// crossing it more often that cannot be cut soundly changes nothing either,
// and a "User error" warning box says so and what to try.
class VDXSliceEditWidgetMediatorSplitDelegate : public VDXSliceEditWidgetMediatorDelegate {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediatorSplitDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorSplitDelegate() override;

 public slots:
  // Nothing while active.
  void activate() override;
  // Also drops a line being dragged.
  void deactivate() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void splitModelItem(const Curve<int>& line);
  void dropRubberLine();

  std::unique_ptr<QLine> rubberLine_;
  ModelItem* item_ = nullptr;
};
