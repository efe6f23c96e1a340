// VDXSliceEditWidgetMediatorSplitDelegate: the slice editor's cut of the
// selected contour along a line that the user drags ("Split contour").
#pragma once

#include <QLine>
#include <memory>
#include <vector>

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
// The cut (cutContour): the contour's edges that the line crosses, in
// contour order c0 <= c1 <= ..., are taken in pairs (an odd last one is
// ignored); each pair cuts off the run of vertices between its two edges,
// closed along the chord, and what remains of the contour is the first
// piece. So a line across a convex contour gives two pieces, across a
// concave one possibly more; a cut across the closing edge works like any
// other. The cut is refused (no piece) when the line crosses the contour
// fewer than twice, when a contour vertex lies on the line (where a
// crossing would be counted on both edges meeting at the vertex), or when
// some piece would have fewer than three vertices (a corner cut at vertex
// 0 leaves vertex 0 alone). A cut that is not refused replaces the contour
// by the pieces, as new items of its model on its section, in one undo
// step ("Item creation"): one undo brings the contour back.
class VDXSliceEditWidgetMediatorSplitDelegate : public VDXSliceEditWidgetMediatorDelegate {
 public:
  explicit VDXSliceEditWidgetMediatorSplitDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorSplitDelegate() override;

  // Nothing while active.
  void activate() override;
  // Also drops a line being dragged.
  void deactivate() override;

  // The pieces of the closed contour cut along the line (an open curve of
  // two vertices), as above, on (x, y); empty when the cut is refused.
  static std::vector<Curve<int>> cutContour(const Curve<int>& contour, const Curve<int>& line);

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
