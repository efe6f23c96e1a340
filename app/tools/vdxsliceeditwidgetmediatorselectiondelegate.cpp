// The slice editor's selection tool and its commands.
#include "app/tools/vdxsliceeditwidgetmediatorselectiondelegate.h"

#include <QMouseEvent>
#include <algorithm>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemverticeschangeaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxcontourdecimation.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/tools/vdxselectioncommands.h"
#include "app/views/vdxbandrect.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "stack/stacksliceselectioninfo.h"

namespace {

// Assumes the item has a model; the name goes through VDXShownText::name before it is shown.
QString modelNameOfItem(const ModelItem& item) {
  return VDXShownText::name(item.getModel()->getName());
}

}  // namespace

VDXSliceEditWidgetMediatorSelectionDelegate::VDXSliceEditWidgetMediatorSelectionDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {}

VDXSliceEditWidgetMediatorSelectionDelegate::~VDXSliceEditWidgetMediatorSelectionDelegate() {
  // rubberBand_ is a QPointer, so if the canvas has already deleted the band it reads as null
  // here.
  detail::dropBand(rubberBand_);
}

StackSlice* VDXSliceEditWidgetMediatorSelectionDelegate::shownSlice() {
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  // Null when the canvas shows no section, which makes every command below return without doing
  // anything.
  return canvas.hasSlice() ? &canvas.getSlice() : nullptr;
}

void VDXSliceEditWidgetMediatorSelectionDelegate::announceSelection(StackSlice& slice) {
  // The summary is built from the section's selection as it stands after the change, then sent in
  // one event.
  StackSliceSelectionInfo info;
  info.setSlice(slice);
  VDXSliceItemSelectionEvent event(slice);
  event.setSelectionInfo(info);
  notifyEvent(event);
}

void VDXSliceEditWidgetMediatorSelectionDelegate::selectItemsNearPosition(
    const Vector<int>& position, bool additive) {
  StackSlice* const slice = shownSlice();
  if (slice == nullptr) return;
  // The tolerance is in image pixels and comes from the canvas, so hits follow the current view.
  const int tolerance = detail::clickTolerance(getMediator().getCanvas());
  // selectNearPosition reports whether anything changed; nothing is announced when nothing
  // changed.
  if (detail::selectNearPosition(*slice, position, tolerance, additive)) announceSelection(*slice);
}

void VDXSliceEditWidgetMediatorSelectionDelegate::selectItemsWithinBox(
    const BoundingBox<int>& box) {
  StackSlice* const slice = shownSlice();
  if (slice != nullptr && detail::selectWithinBox(*slice, box)) announceSelection(*slice);
}

void VDXSliceEditWidgetMediatorSelectionDelegate::selectAllModelItems() {
  StackSlice* const slice = shownSlice();
  if (slice != nullptr && detail::selectAllItems(*slice)) announceSelection(*slice);
}

void VDXSliceEditWidgetMediatorSelectionDelegate::selectModelItems(const Model& model) {
  StackSlice* const slice = shownSlice();
  if (slice != nullptr && detail::selectModelItems(*slice, model)) announceSelection(*slice);
}

void VDXSliceEditWidgetMediatorSelectionDelegate::cancelSelection() {
  StackSlice* const slice = shownSlice();
  if (slice == nullptr) return;
  detail::clearSelection(*slice);
  // Announced even when nothing was selected, unlike the other selection commands.
  announceSelection(*slice);
}

void VDXSliceEditWidgetMediatorSelectionDelegate::convertSelection(Model& model) {
  StackSlice* const slice = shownSlice();
  if (slice != nullptr && detail::convertSelection(*slice, model)) announceSelection(*slice);
}

void VDXSliceEditWidgetMediatorSelectionDelegate::removeSelection() {
  StackSlice* const slice = shownSlice();
  if (slice != nullptr && detail::removeSelection(*slice)) announceSelection(*slice);
}

void VDXSliceEditWidgetMediatorSelectionDelegate::decimateSelection() {
  StackSlice* const slice = shownSlice();
  if (slice == nullptr) return;
  VDXActionHistory& history = detail::stackHistory(*slice);
  // Every push below joins one step. Only close() at the end commits it, and if nothing was pushed
  // no step is recorded.
  VDXStepGuard step(history);
  for (int i = slice->getNumItems() - 1; i >= 0; --i) {
    ModelItem& item = *slice->getItem(i);
    if (item.getSelection().isEmpty()) continue;
    const std::optional<Vertices<int>> decimated = detail::decimatedVertices(item);
    // Items that decimation would not change get no action and no message.
    if (!decimated) continue;
    // The vertex count is read before the push, because the message needs the count from before
    // the change.
    const int before = item.getSize();
    const int removed = before - decimated->getSize();
    auto change = std::make_unique<VDXItemVerticesChangeAction>(item);
    change->setVertices(*decimated);
    history.push(std::move(change), true);
    // The percentage uses integer division and truncates: 7 removed out of 20 shows 35, and 1 out
    // of 3 shows 33.
    VDXPrompter::current().message(
        QMessageBox::Information, nullptr, QStringLiteral("Contour decimation"),
        modelNameOfItem(item) + QStringLiteral("\n\nRemoved %1 vertices out of %2 (%3%)")
                                    .arg(removed)
                                    .arg(before)
                                    .arg(removed * 100 / before),
        QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
  }
  step.close();
}

void VDXSliceEditWidgetMediatorSelectionDelegate::editSelectionProperties() {
  StackSlice* const slice = shownSlice();
  // Without a properties editor set by setItemPropertiesEditing, the command does nothing.
  if (slice == nullptr || !editProperties_) return;
  for (int i = 0; i < slice->getNumItems(); ++i) {
    ModelItem& item = *slice->getItem(i);
    if (item.getSelection().isEmpty()) continue;
    editProperties_(item, &getMediator().getCanvas());
    // Only the first item with a selection is edited, even when several are selected.
    return;
  }
}

void VDXSliceEditWidgetMediatorSelectionDelegate::mousePressEvent(QMouseEvent* event) {
  // buttons() must be exactly the left button, so a press while another button is down is refused
  // too.
  if (!isActive() || event->buttons() != Qt::LeftButton) {
    // While a drag is under way, the event stays accepted even if the tool is inactive, so the
    // canvas keeps sending the rest of the drag here.
    event->setAccepted(pressPoint_ != nullptr);
    return;
  }
  const QPoint at = event->position().toPoint();
  // There is no pixel off the image or while it is loading. Then nothing is selected and no press
  // point is kept, so no drag can follow, but the event is still accepted.
  if (const std::optional<Vector<int>> pixel =
          detail::imagePixelAt(getMediator().getCanvas(), at)) {
    selectItemsNearPosition(*pixel, event->modifiers().testFlag(Qt::ShiftModifier));
    // The press is kept in widget coordinates, because the rubber band is drawn in the canvas's
    // coordinates.
    pressPoint_ = std::make_unique<QPoint>(at);
  }
  event->accept();
}

void VDXSliceEditWidgetMediatorSelectionDelegate::mouseMoveEvent(QMouseEvent* event) {
  // Moves are handled only while the left button alone is held during a drag. This does not depend
  // on isActive, so a drag started before deactivation still finishes.
  if (event->buttons() != Qt::LeftButton || pressPoint_ == nullptr) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  // The band is created on the first move, so a click without a move makes no box selection on
  // release.
  if (rubberBand_ == nullptr) {
    rubberBand_ = new QRubberBand(QRubberBand::Rectangle, &getMediator().getCanvas());
    rubberBand_->setGeometry(QRect(at, QSize()));
    rubberBand_->setWindowOpacity(0.5);
    rubberBand_->show();
  }
  // bandRect builds the rectangle from the press point and the current point, so dragging in any
  // direction works.
  rubberBand_->setGeometry(detail::bandRect(*pressPoint_, at));
  event->accept();
}

void VDXSliceEditWidgetMediatorSelectionDelegate::mouseReleaseEvent(QMouseEvent* event) {
  // button() is the button just released, while the move handler tests buttons(), the buttons
  // still held.
  if (event->button() != Qt::LeftButton || pressPoint_ == nullptr) {
    event->ignore();
    return;
  }
  // The press point is cleared before any return, so the next press starts a new drag.
  pressPoint_.reset();
  event->accept();
  if (rubberBand_ == nullptr) return;
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  // The geometry is read before dropBand, which removes the band.
  const QRect band = rubberBand_->geometry();
  detail::dropBand(rubberBand_);
  // Both corners are mapped from widget to image positions and then to integer vectors.
  // QRect::bottomRight is the last pixel inside the rectangle.
  selectItemsWithinBox(
      BoundingBox<int>(canvas.convertToVectori(canvas.convertToImagePosition(band.topLeft())),
                       canvas.convertToVectori(canvas.convertToImagePosition(band.bottomRight()))));
}
