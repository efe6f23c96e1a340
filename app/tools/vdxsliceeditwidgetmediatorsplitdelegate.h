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
// The cut (cutContour): the crossings of the line with the contour's
// edges, taken in their order along the line, pair up where the line
// enters the contour and leaves it next; an end of the line inside the
// contour leaves its crossing unpaired. Each pair cuts the contour along
// a chord between its two crossed edges, which keeps the pieces made of
// the contour's own vertices: the chord joining the edges' ends on the
// right of the line as dragged (on the screen), or when that one does not
// lie inside the contour (it meets the contour elsewhere than at its ends,
// or it would leave a flat piece or one of fewer than three vertices), the
// chord joining their ends on its left. So a line across a convex contour
// gives two pieces, one across both arms of a U three; the pieces are
// closed, lie inside the contour, turn as it does and their areas add up
// to its area, whatever vertex the contour starts at and whichever of its
// edges closes it. The piece holding vertex 0 comes first. The cut is
// refused (no piece) when the line crosses the contour fewer than twice,
// when a contour vertex lies on the line (where a crossing would be
// counted on both edges meeting at the vertex), when some stretch of the
// line inside the contour has no chord inside it, when the contour is flat
// or crosses itself on the line, or when two chords meeting at a vertex
// would leave a piece of two. A cut that is not refused replaces the
// contour by the pieces, as new items of its model on its section, in one
// undo step ("Item creation"): one undo brings the contour back. O(n m)
// for n vertices and m crossings.
class VDXSliceEditWidgetMediatorSplitDelegate : public VDXSliceEditWidgetMediatorDelegate {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediatorSplitDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorSplitDelegate() override;

  // The pieces of the closed contour cut along the line (an open curve of
  // two vertices), as above, on (x, y); empty when the cut is refused.
  static std::vector<Curve<int>> cutContour(const Curve<int>& contour, const Curve<int>& line);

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
