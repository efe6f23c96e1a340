// VDXSliceEditWidgetMediatorReoriginDelegate: the slice editor's choice of
// the first vertex of the selected contour ("Change origin").
#pragma once

#include "app/views/vdxsliceeditwidgetmediatordelegate.h"

class VDXContourPreview;

// One run is one activate(): the "Contour reparameterization" dialog asks
// for "Origin", 0 to the vertex count - 1, first 0. The preview, drawn
// selected in place of the contour (which leaves the section's list while
// the dialog is open and comes back at its end), is the contour listed
// from that vertex on, in the same order. OK stores it as one undo step
// (origin 0 too); Cancel changes nothing. A contour of fewer than three
// vertices ends the tool at once.
class VDXSliceEditWidgetMediatorReoriginDelegate : public VDXSliceEditWidgetMediatorDelegate {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediatorReoriginDelegate(VDXSliceEditWidgetMediator& mediator);

 public slots:
  void activate() override;
  // The dialog's field, while it is open.
  void originChange(int origin);

 private:
  VDXContourPreview* preview_ = nullptr;
};
