// The Douglas-Peucker decimation tool.
#include "app/tools/vdxsliceeditwidgetmediatordouglaspeuckerdecimationdelegate.h"

#include "app/core/vdxguiguard.h"
#include "app/tools/vdxcontourpreview.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/widgets/vdxcurveresamplingdialog.h"
#include "geometry/douglaspeuckercurvedecimation.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

const QString kDecimationTitle = QStringLiteral("Douglas-Peucker decimation");

}  // namespace

VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::
    VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate(VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {}

// The run object gets a lambda that clears preview_, which will point at the local preview below
// and must not be used past this call.
void VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::activate() {
  VDXSliceEditWidgetMediatorDelegate::activate();
  const VDXToolRun run(*this, [this] { preview_ = nullptr; });
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  ModelItem* const item = canvas.getSlice().getSelectedItem();
  // With no selected item, this returns right after activation, with no dialog and no preview.
  if (item == nullptr) return;
  VDXContourPreview preview(canvas, *item, VDXContourPreview::Original::Hidden);
  VDXCurveResamplingDialog dialog(&canvas, kDecimationTitle, QStringLiteral("Tolerance (pixels)"));
  dialog.setMinimum(0);
  dialog.setMaximum(100);
  dialog.setValue(1);
  // preview_ is set before the connect and the first toleranceChange(1), so the preview at
  // tolerance 1 is shown before the dialog opens.
  preview_ = &preview;
  VDXGuiGuard::connect(
      &dialog, &VDXCurveResamplingDialog::numVerticesChanged, this,
      &VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::toleranceChange);
  toleranceChange(1);
  if (preview.runDialog(dialog))
    preview.storeContour(kDecimationTitle,
                         QStringLiteral("Cannot decimate to less than 3 vertices"));
}

void VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::toleranceChange(int tolerance) {
  if (preview_ == nullptr) return;
  const ModelItem& item = preview_->original();
  // Only Polyline goes in as an open curve; every other geometry is decimated as closed.
  const bool line = item.getModel()->getProperties().getGeometry() == MPrimitive::Polyline;
  Curve<int> curve(item.getVertices(), line);
  // The curve built from the item's vertices is decimated, not the item; the result only reaches
  // the preview until OK stores it.
  curve.detach();
  DouglasPeuckerCurveDecimation<int> decimation;
  // The tolerance arrives as an int from the dialog, so it moves in whole pixels from 0 to 100.
  decimation.setTolerance(tolerance);
  decimation.apply(curve);
  preview_->show(curve, true);
}
