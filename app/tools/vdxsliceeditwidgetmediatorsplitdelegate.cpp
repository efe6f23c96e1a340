// The split tool.
#include "app/tools/vdxsliceeditwidgetmediatorsplitdelegate.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdint>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// Some vertex of the contour lies on the segment: exactly on its line
// (integer cross product 0, in 64 bits) and within its box.
bool touchesVertex(const Curve<int>& contour, const Curve<int>& line) {
  const std::int64_t ax = line[0][0], ay = line[0][1];
  const std::int64_t bx = line[1][0], by = line[1][1];
  for (int k = 0; k < contour.getSize(); ++k) {
    const std::int64_t x = contour[k][0], y = contour[k][1];
    if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) != 0) continue;
    if (x >= std::min(ax, bx) && x <= std::max(ax, bx) && y >= std::min(ay, by) &&
        y <= std::max(ay, by))
      return true;
  }
  return false;
}

Curve<int> lineCurve(const QLine& line) {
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

void VDXSliceEditWidgetMediatorSplitDelegate::activate() {
  if (isActive()) return;
  VDXSliceEditWidgetMediatorDelegate::activate();
  item_ = getMediator().getCanvas().getSlice().getSelectedItem();
  if (item_ != nullptr) hold(*item_);
  getMediator().requestLock(true);
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
}

void VDXSliceEditWidgetMediatorSplitDelegate::deactivate() {
  VDXSliceEditWidgetMediatorDelegate::deactivate();
  QGuiApplication::restoreOverrideCursor();
  dropRubberLine();
  item_ = nullptr;
  getMediator().requestLock(false);
}

void VDXSliceEditWidgetMediatorSplitDelegate::dropRubberLine() {
  if (!rubberLine_) return;
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  canvas.setRubberLine(nullptr);
  rubberLine_.reset();
  canvas.update();
}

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

void VDXSliceEditWidgetMediatorSplitDelegate::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rubberLine_) {
    event->ignore();
    return;
  }
  event->accept();
  const VDXToolRun run(*this, nullptr);
  if (item_ != nullptr) splitModelItem(lineCurve(*rubberLine_));
}

std::vector<Curve<int>> VDXSliceEditWidgetMediatorSplitDelegate::cutContour(
    const Curve<int>& contour, const Curve<int>& line) {
  if (touchesVertex(contour, line)) return {};
  const std::vector<int> crossings = contour.intersectionIndexes(line, 0, 1);
  if (crossings.size() < 2) return {};
  std::vector<Curve<int>> pieces = contour.split(crossings);
  // Pairs of crossings taken in contour order may not face each other
  // across the contour (a line through both arms of a U pairs the arms'
  // inner sides): the piece cut off between them then lies outside the
  // contour, turning the other way, or is flat.
  const bool positive = contour.twiceArea(0, 1) > 0;
  const bool unsound = std::any_of(pieces.begin(), pieces.end(), [&](const Curve<int>& piece) {
    const int area = piece.twiceArea(0, 1);
    return piece.getSize() < 3 || area == 0 || (area > 0) != positive;
  });
  if (unsound) return {};
  return pieces;
}

void VDXSliceEditWidgetMediatorSplitDelegate::splitModelItem(const Curve<int>& line) {
  const std::vector<Curve<int>> pieces = cutContour(Curve<int>(item_->getVertices(), false), line);
  if (pieces.empty()) return;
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
