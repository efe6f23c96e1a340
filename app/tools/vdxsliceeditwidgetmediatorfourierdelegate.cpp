// The Fourier smoothing tool.
#include "app/tools/vdxsliceeditwidgetmediatorfourierdelegate.h"

#include "app/core/vdxguiguard.h"
#include "app/tools/vdxcontourpreview.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/widgets/vdxfourierdialog.h"
#include "geometry/fourierdescriptors.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// A closed copy of the contour on a store of its own.
Curve<int> privateContour(const ModelItem& item) {
  // The false argument to Curve is passed as it stands; privateContour makes a new copy on each
  // call, so every smoothing starts from the item's own vertices and never from an earlier result.
  Curve<int> curve(item.getVertices(), false);
  // filter() works on the curve in place, so the copy is detached first to keep those changes off
  // the item's vertices.
  curve.detach();
  return curve;
}

}  // namespace

VDXSliceEditWidgetMediatorFourierDelegate::VDXSliceEditWidgetMediatorFourierDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {}

void VDXSliceEditWidgetMediatorFourierDelegate::activate() {
  VDXSliceEditWidgetMediatorDelegate::activate();
  // The run is declared before preview and dialog, so it is destroyed after them; its lambda nulls
  // both pointers, and the slots, which test preview_, then do nothing.
  const VDXToolRun run(*this, [this] {
    dialog_ = nullptr;
    preview_ = nullptr;
  });
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  ModelItem* const item = canvas.getSlice().getSelectedItem();
  // No selected item, or fewer than three vertices: nothing is shown and the run ends here.
  if (item == nullptr || item->getSize() < 3) return;
  // Half the vertex count, truncated, is the most descriptors offered; for example, 7 vertices
  // give 3.
  const int most = item->getSize() / 2;
  VDXContourPreview preview(canvas, *item, VDXContourPreview::Original::Shown);
  VDXFourierDialog dialog(&canvas);
  dialog.setFidelity(100);
  dialog.setNumDescriptors(most, most);
  // Both pointers are set before the connections and the first call below, because the slots reach
  // the dialog and the preview through them.
  preview_ = &preview;
  dialog_ = &dialog;
  VDXGuiGuard::connect(&dialog, &VDXFourierDialog::fidelityChanged, this,
                       &VDXSliceEditWidgetMediatorFourierDelegate::fidelityChange);
  VDXGuiGuard::connect(&dialog, &VDXFourierDialog::numDescriptorsChanged, this,
                       &VDXSliceEditWidgetMediatorFourierDelegate::numDescriptorsChange);
  // Draws the first preview and sets the descriptor count that full fidelity needs.
  fidelityChange(100);
  if (preview.runDialog(dialog)) preview.store();
}

void VDXSliceEditWidgetMediatorFourierDelegate::fidelityChange(int percent) {
  if (preview_ == nullptr) return;
  const ModelItem& item = preview_->original();
  Curve<int> curve = privateContour(item);
  // Fidelity goes to filter as a fraction, so 100 becomes 1.0 and 45 becomes 0.45. filter smooths
  // the curve in place and returns the fewest descriptors that reach that fidelity.
  const int count = FourierDescriptors<int>::filter(curve, static_cast<float>(percent) / 100.0f);
  dialog_->setNumDescriptors(count, item.getSize() / 2);
  preview_->show(curve, false);
}

void VDXSliceEditWidgetMediatorFourierDelegate::numDescriptorsChange(int count) {
  if (preview_ == nullptr) return;
  Curve<int> curve = privateContour(preview_->original());
  // This overload takes a descriptor count and returns the fidelity it reaches as a fraction. The
  // cast below truncates it, so 0.987 becomes 98.
  const float fidelity = FourierDescriptors<int>::filter(curve, count);
  dialog_->setFidelity(static_cast<int>(fidelity * 100.0f));
  preview_->show(curve, false);
}
