// The change-of-origin tool.
#include "app/tools/vdxsliceeditwidgetmediatorreorigindelegate.h"

#include "app/core/vdxguiguard.h"
#include "app/tools/vdxcontourpreview.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/widgets/vdxcurveresamplingdialog.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

VDXSliceEditWidgetMediatorReoriginDelegate::VDXSliceEditWidgetMediatorReoriginDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {}

void VDXSliceEditWidgetMediatorReoriginDelegate::activate() {
  VDXSliceEditWidgetMediatorDelegate::activate();
  // Nulls preview_ once the local preview is gone, so a late signal reaching originChange does
  // nothing.
  const VDXToolRun run(*this, [this] { preview_ = nullptr; });
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  ModelItem* const item = canvas.getSlice().getSelectedItem();
  // No selected item, or fewer than three vertices: the run ends without a dialog.
  if (item == nullptr || item->getSize() < 3) return;
  VDXContourPreview preview(canvas, *item, VDXContourPreview::Original::Hidden);
  VDXCurveResamplingDialog dialog(&canvas, QStringLiteral("Contour reparameterization"),
                                  QStringLiteral("Origin"));
  dialog.setMinimum(0);
  // Origins are vertex indices, so 10 vertices allow 0 to 9.
  dialog.setMaximum(item->getSize() - 1);
  dialog.setValue(0);
  preview_ = &preview;
  // The dialog's numVerticesChanged signal carries the chosen origin index here.
  VDXGuiGuard::connect(&dialog, &VDXCurveResamplingDialog::numVerticesChanged, this,
                       &VDXSliceEditWidgetMediatorReoriginDelegate::originChange);
  // The first preview is drawn at origin 0, so OK stores a step even if the value is never
  // changed.
  originChange(0);
  if (preview.runDialog(dialog)) preview.store();
}

void VDXSliceEditWidgetMediatorReoriginDelegate::originChange(int origin) {
  if (preview_ == nullptr) return;
  // Each call starts again from the original's vertices, so the origin is counted from the
  // original's first vertex, not added to the previous choice.
  Vertices<int> vertices(preview_->original().getVertices());
  vertices.setOrigin(origin);
  preview_->show(vertices, true);
}
