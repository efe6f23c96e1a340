// VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate: the slice
// editor's Douglas-Peucker decimation of the selected contour or line
// ("Decimate (Douglas-Peucker)").
#pragma once

#include "app/views/vdxsliceeditwidgetmediatordelegate.h"

class VDXContourPreview;

// One run is one activate(): the "Douglas-Peucker decimation" dialog asks
// for "Tolerance (pixels)", 0 to 100, first 1. The preview, drawn selected
// in place of the item (which leaves the section's list while the dialog is
// open and comes back at its end), keeps the vertices that the
// Douglas-Peucker subdivision finds farther than the tolerance from their
// chords; a line is decimated as an open curve (its ends kept), a contour
// as a closed one. OK stores the preview as one undo step unless it has
// fewer than three vertices, which the warning "Cannot decimate to less
// than 3 vertices" refuses; Cancel changes nothing.
class VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate
    : public VDXSliceEditWidgetMediatorDelegate {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate(
      VDXSliceEditWidgetMediator& mediator);

 public slots:
  void activate() override;
  // The dialog's field, while it is open.
  void toleranceChange(int tolerance);

 private:
  VDXContourPreview* preview_ = nullptr;
};
