// The selection tool of the software-painted editor.
#include "app/tools/vdxslicecanvasselectiondelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "app/tools/vdxselectioncommands.h"
#include "app/views/vdxbandrect.h"
#include "app/views/vdxsliceeditcanvas.h"
#include "stack/stackslice.h"
#include "stack/stacksliceselectioninfo.h"

namespace {

// The reach of a click, in widget pixels.
constexpr int kLegacyClickReach = 5;

// When no section is shown, the info is returned without a slice, so the queries below never
// dereference a null pointer.
StackSliceSelectionInfo selectionInfoOf(const StackSlice* slice) {
  StackSliceSelectionInfo info;
  if (slice != nullptr) info.setSlice(*slice);
  return info;
}

}  // namespace

VDXSliceCanvasSelectionDelegate::VDXSliceCanvasSelectionDelegate(VDXSliceEditCanvas& canvas)
    : VDXSliceCanvasSelectionTool(canvas) {}

// The band is a child of the canvas, so the canvas may already have deleted it. The QPointer then
// reads null, and deleting null does nothing.
VDXSliceCanvasSelectionDelegate::~VDXSliceCanvasSelectionDelegate() {
  delete rubberBand_.data();
}

StackSlice* VDXSliceCanvasSelectionDelegate::shownSlice() { return getCanvas().getSlice(); }

// Constness is cast away only to reach getCanvas; the section is still handed back as const.
const StackSlice* VDXSliceCanvasSelectionDelegate::shownSlice() const {
  return const_cast<VDXSliceCanvasSelectionDelegate*>(this)->getCanvas().getSlice();
}

// The 5-pixel reach is converted by the canvas into world units, so the reach stays 5 widget
// pixels whatever the mapping between widget and world.
void VDXSliceCanvasSelectionDelegate::selectItemsNearPosition(const Vector<int>& position,
                                                              bool additive) {
  if (StackSlice* const slice = shownSlice())
    detail::selectNearPosition(*slice, position, getCanvas().widgetToWorld(kLegacyClickReach),
                               additive);
}

// This command and those below it do nothing when the canvas shows no section.
void VDXSliceCanvasSelectionDelegate::selectItemsWithinBox(const BoundingBox<int>& box) {
  if (StackSlice* const slice = shownSlice()) detail::selectWithinBox(*slice, box);
}

void VDXSliceCanvasSelectionDelegate::selectAllModelItems() {
  if (StackSlice* const slice = shownSlice()) detail::selectAllItems(*slice);
}

void VDXSliceCanvasSelectionDelegate::selectModelItems(const Model& model) {
  if (StackSlice* const slice = shownSlice()) detail::selectModelItems(*slice, model);
}

void VDXSliceCanvasSelectionDelegate::convertSelection(Model& model) {
  if (StackSlice* const slice = shownSlice()) detail::convertSelection(*slice, model);
}

void VDXSliceCanvasSelectionDelegate::removeSelection() {
  if (StackSlice* const slice = shownSlice()) detail::removeSelection(*slice);
}

void VDXSliceCanvasSelectionDelegate::cancelSelection() {
  if (StackSlice* const slice = shownSlice()) detail::clearSelection(*slice);
}

bool VDXSliceCanvasSelectionDelegate::emptySelection() const {
  return selectionInfoOf(shownSlice()).emptySelection();
}

bool VDXSliceCanvasSelectionDelegate::multipleSelection() const {
  return selectionInfoOf(shownSlice()).multipleSelection();
}

// An empty selection counts as homogeneous, and its geometry is set to Unknown. Otherwise geometry
// takes the info's selection geometry and the result is the info's homogeneity.
bool VDXSliceCanvasSelectionDelegate::homogeneousSelection(MPrimitive& geometry) const {
  const StackSliceSelectionInfo info = selectionInfoOf(shownSlice());
  geometry = info.emptySelection() ? MPrimitive::Unknown : info.selectionGeometry();
  return info.emptySelection() || info.homogeneousSelection();
}

// The click selection happens on the press, before any drag. Shift makes it add to the selection
// instead of replacing it. A band left from an earlier press is deleted before a new zero-size one
// is anchored at the press point, so at most one band exists.
void VDXSliceCanvasSelectionDelegate::mousePressEvent(QMouseEvent* event) {
  VDXSliceEditCanvas& canvas = getCanvas();
  const QPoint at = event->position().toPoint();
  if (event->buttons() != Qt::LeftButton || !canvas.displayRect().contains(at)) {
    event->ignore();
    return;
  }
  selectItemsNearPosition(qpoint2Vectori(canvas.widgetToWorld(at)),
                          event->modifiers().testFlag(Qt::ShiftModifier));
  pressPoint_ = std::make_unique<QPoint>(at);
  delete rubberBand_.data();
  rubberBand_ = new QRubberBand(QRubberBand::Rectangle, &canvas);
  rubberBand_->setGeometry(QRect(at, QSize()));
  rubberBand_->setWindowOpacity(0.5);
  event->accept();
}

// The band is shown only once a move arrives with the left button alone. A press followed by a
// release with no move leaves it hidden at zero size.
void VDXSliceCanvasSelectionDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton || rubberBand_.isNull() || pressPoint_ == nullptr) {
    event->ignore();
    return;
  }
  rubberBand_->setGeometry(detail::bandRect(*pressPoint_, event->position().toPoint()));
  rubberBand_->show();
  event->accept();
}

// The band's widget corners are mapped to world positions for the box selection. Because the
// release ends the tool, the next press builds a new delegate.
void VDXSliceCanvasSelectionDelegate::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || rubberBand_.isNull()) {
    event->ignore();
    return;
  }
  VDXSliceEditCanvas& canvas = getCanvas();
  const QRect band = rubberBand_->geometry();
  selectItemsWithinBox(BoundingBox<int>(qpoint2Vectori(canvas.widgetToWorld(band.topLeft())),
                                        qpoint2Vectori(canvas.widgetToWorld(band.bottomRight()))));
  event->accept();
  done();
}

// done runs after every key, whether it was handled or not, so the tool lasts a single key press.
// Ctrl+A needs Control alone; with Shift also held, nothing is selected.
void VDXSliceCanvasSelectionDelegate::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      cancelSelection();
      event->accept();
      break;
    case Qt::Key_Delete:
      removeSelection();
      event->accept();
      break;
    case Qt::Key_A:
      if (event->modifiers() == Qt::ControlModifier) {
        selectAllModelItems();
        event->accept();
      }
      break;
    default:
      event->ignore();
      break;
  }
  done();
}
