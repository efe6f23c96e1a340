// The split tool.
#include "app/tools/vdxsliceeditwidgetmediatorsplitdelegate.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxcontourcut.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// The dragged line as a two-vertex curve, press point first and release point second, each stored
// as x then y in image pixels.
Curve<int> splitLineCurve(const QLine& line) {
  Curve<int> curve(2, 2, 0, 0, true);
  curve[0][0] = line.x1();
  curve[0][1] = line.y1();
  curve[1][0] = line.x2();
  curve[1][1] = line.y2();
  return curve;
}

}  // namespace

VDXSliceEditWidgetMediatorSplitDelegate::VDXSliceEditWidgetMediatorSplitDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {}

VDXSliceEditWidgetMediatorSplitDelegate::~VDXSliceEditWidgetMediatorSplitDelegate() = default;

// A second activate() returns here, so the selection is not taken again and no second override
// cursor is pushed for deactivate() to leave behind. With no selected item, item_ stays null and
// the release ends the tool without cutting; hold() ties the tool to the contour it will cut.
void VDXSliceEditWidgetMediatorSplitDelegate::activate() {
  if (isActive()) return;
  VDXSliceEditWidgetMediatorDelegate::activate();
  item_ = getMediator().getCanvas().getSlice().getSelectedItem();
  if (item_ != nullptr) hold(*item_);
  getMediator().requestLock(true);
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
}

// restoreOverrideCursor() undoes the single setOverrideCursor() of activate(); the section lock is
// released only after the line has left the canvas.
void VDXSliceEditWidgetMediatorSplitDelegate::deactivate() {
  VDXSliceEditWidgetMediatorDelegate::deactivate();
  QGuiApplication::restoreOverrideCursor();
  dropRubberLine();
  item_ = nullptr;
  getMediator().requestLock(false);
}

// The canvas forgets the line before the line is freed, so it never paints a freed QLine.
void VDXSliceEditWidgetMediatorSplitDelegate::dropRubberLine() {
  if (!rubberLine_) return;
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  canvas.setRubberLine(nullptr);
  rubberLine_.reset();
  canvas.update();
}

// Only a press of the left button alone, while active, starts a line; it replaces any line already
// there. Other presses are consumed only while a line exists.
void VDXSliceEditWidgetMediatorSplitDelegate::mousePressEvent(QMouseEvent* event) {
  if (isActive() && event->buttons() == Qt::LeftButton) {
    VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
    const QPoint p = canvas.convertToImagePosition(event->position().toPoint());
    rubberLine_ = std::make_unique<QLine>(p, p);
    canvas.setRubberLine(rubberLine_.get());
    canvas.update();
    event->accept();
    return;
  }
  event->setAccepted(rubberLine_ != nullptr);
}

// Drags with any other button combination, or with no line started, pass through untouched.
void VDXSliceEditWidgetMediatorSplitDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton || !rubberLine_) {
    event->ignore();
    return;
  }
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  rubberLine_->setP2(canvas.convertToImagePosition(event->position().toPoint()));
  canvas.update();
  event->accept();
}

// button() is the button just released. The release ends the tool whether the contour is cut,
// refused, or no contour was selected.
void VDXSliceEditWidgetMediatorSplitDelegate::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rubberLine_) {
    event->ignore();
    return;
  }
  event->accept();
  const VDXToolRun run(*this, nullptr);
  if (item_ != nullptr) splitModelItem(splitLineCurve(*rubberLine_));
}

// The contour is cut as a curve built from its vertices with the false flag. Each piece becomes a
// new item on the source's model and section. An item leaves its unique_ptr only once its creation
// action exists, so a failure while making the action still frees it. The source's deletion comes
// last in the same guarded step, and close() ends that step.
void VDXSliceEditWidgetMediatorSplitDelegate::splitModelItem(const Curve<int>& line) {
  const detail::ContourCut cut = detail::cutContour(Curve<int>(item_->getVertices(), false), line);
  const std::vector<Curve<int>>& pieces = cut.pieces;
  if (pieces.empty()) {
    // Fewer crossings are a line that missed the contour, or a slip.
    if (cut.crossings >= 2)
      VDXPrompter::current().message(
          QMessageBox::Warning, &getMediator().getCanvas(), QStringLiteral("User error"),
          QStringLiteral("The contour cannot be cut along this line: drag the line from outside "
                         "the contour to outside it, through its vertices or near them, or first "
                         "give it more vertices with \"Resample\"."));
    return;
  }
  VDXActionHistory& history = detail::stackHistory(*item_->getSlice());
  VDXStepGuard step(history);
  for (const Curve<int>& piece : pieces) {
    auto item = std::make_unique<ModelItem>();
    item->setModel(*item_->getModel());
    item->setSlice(*item_->getSlice());
    item->setVertices(piece);
    auto creation = std::make_unique<VDXItemCreationAction>(*item);
    static_cast<void>(item.release());
    history.push(std::move(creation), true);
  }
  // The tool's own deletion of the contour does not abandon the cut.
  releaseHeld();
  history.push(std::make_unique<VDXItemDeletionAction>(*item_), true);
  step.close();
}
