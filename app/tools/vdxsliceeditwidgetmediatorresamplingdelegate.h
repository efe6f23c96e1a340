// VDXSliceEditWidgetMediatorResamplingDelegate: the slice editor's
// resampling of the selected contour to a chosen number of vertices at
// equal arc-length steps ("Resample").
#pragma once

#include <memory>

#include "app/views/vdxsliceeditwidgetmediatordelegate.h"
#include "geometry/curve.h"

class ModelItem;
class VDXContourPreview;

// One run is one activate(): the "Contour resampling" dialog asks for
// "Vertices", from 3 to the contour's length in pixels (truncated), first
// the contour's own vertex count (kept within that range). The preview,
// drawn selected in place of the contour (which leaves the section's list
// while the dialog is open and comes back at its end), is the contour
// resampled to that many vertices at equal arc-length steps from vertex 0,
// rounded to whole pixels, with every vertex equal to the one kept before
// it dropped: so it may have fewer vertices than asked. OK stores it as one
// undo step unless it has fewer than three vertices, which the warning
// "Cannot resample to less than 3 vertices" refuses; Cancel changes
// nothing. A contour of fewer than three vertices, or shorter than three
// pixels, ends the tool at once.
class VDXSliceEditWidgetMediatorResamplingDelegate : public VDXSliceEditWidgetMediatorDelegate {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediatorResamplingDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorResamplingDelegate() override;

 public slots:
  void activate() override;
  // The dialog's field, while it is open.
  void numVerticesChange(int count);

 private:
  // The contour's vertices as a closed float curve.
  void initOriginalCurve(const ModelItem& item);

  VDXContourPreview* preview_ = nullptr;
  std::unique_ptr<Curve<float>> original_;
};
