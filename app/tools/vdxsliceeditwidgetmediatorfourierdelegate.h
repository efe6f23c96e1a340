// VDXSliceEditWidgetMediatorFourierDelegate: the slice editor's Fourier
// smoothing of the selected contour ("Smooth (Fourier)").
#pragma once

#include "app/views/vdxsliceeditwidgetmediatordelegate.h"

class VDXContourPreview;
class VDXFourierDialog;

// One run is one activate(): the "Contour smoothing" dialog opens on the
// wholly selected contour (the section's first item with a selection) with
// fidelity 100% and half the vertex count as descriptors (the most it
// offers), and the smoothed contour is previewed over the section, the
// contour itself staying drawn. Each change of the fidelity smooths with
// the fewest descriptors that reach it, and shows their number; each
// change of the descriptors smooths with that many and shows the fidelity
// reached (truncated to a whole percent). Smoothing keeps the vertex count
// and order; coordinates are rounded to whole pixels. OK stores the
// preview as one undo step ("(No description available for this action)"
// is the step's text, as for every vertex change); Cancel changes
// nothing. A contour of fewer than three vertices ends the tool at once.
class VDXSliceEditWidgetMediatorFourierDelegate : public VDXSliceEditWidgetMediatorDelegate {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediatorFourierDelegate(VDXSliceEditWidgetMediator& mediator);

 public slots:
  void activate() override;
  // The dialog's two fields, while it is open.
  void fidelityChange(int percent);
  void numDescriptorsChange(int count);

 private:
  VDXFourierDialog* dialog_ = nullptr;
  VDXContourPreview* preview_ = nullptr;
};
