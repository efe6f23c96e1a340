// The thresholding tool.
#include "app/tools/vdxsliceeditwidgetmediatorthresholdingdelegate.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <algorithm>

#include "app/core/vdximageproxy.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/tools/vdxrunprogress.h"
#include "app/tools/vdxthresholdcontour.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxbandrect.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "image/pixelmatrix.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

using detail::PixelRect;

// A red-only image, and any other image, is read by its red channel; blue-only and green-only
// images by their own channel.
ImageChannel thresholdedChannel(const Image& image) {
  if (image.isRedOnly()) return ChannelRed;
  if (image.isBlueOnly()) return ChannelBlue;
  if (image.isGreenOnly()) return ChannelGreen;
  return ChannelRed;
}

// Smooths the whole matrix, binarises it at the isodata threshold of the
// rectangle's values with the dark side as foreground, and keeps the
// outlines of the dark regions; false when the progress dialog's Cancel
// came first (the matrix is then of no use).
bool outlineDarkRegions(PixelMatrix<int>& m, int level, const PixelRect& rect,
                        Thresholding<int>& binarisation, VDXRunProgress* progress) {
  // The two parts match the two parts of the progress dialog made in run(). Cancel is checked
  // after each part. The monitor is removed right after apply(), so binarisation keeps no pointer
  // to a dialog that run() destroys next.
  if (progress) progress->setPart(0, QStringLiteral("Smoothing..."));
  detail::smoothByMean(m, level, progress);
  if (progress && progress->wasCanceled()) return false;
  // The threshold comes from the smoothed values, not from the raw image.
  detail::setDarkThreshold(binarisation, m, rect);
  if (progress) {
    progress->setPart(1, QStringLiteral("Thresholding..."));
    binarisation.addMonitor(*progress);
  }
  binarisation.apply(m);
  if (progress) {
    binarisation.removeMonitor(*progress);
    if (progress->wasCanceled()) return false;
  }
  binarisation.contours(m);
  return true;
}

}  // namespace

// Shared by every instance in the process; changed only when a level dialog is accepted.
int VDXSliceEditWidgetMediatorThresholdingDelegate::smoothingLevel = 0;
int VDXSliceEditWidgetMediatorThresholdingDelegate::decimationLevel = 0;

VDXSliceEditWidgetMediatorThresholdingDelegate::VDXSliceEditWidgetMediatorThresholdingDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {
  // Blocking makes the tool take every canvas event while active.
  setBlocking(true);
}

// The band is a child of the canvas; a QPointer lets the band be dropped here only if the canvas
// still holds it.
VDXSliceEditWidgetMediatorThresholdingDelegate::~VDXSliceEditWidgetMediatorThresholdingDelegate() {
  detail::dropBand(rubberBand_);
}

// hold() lets a deletion of the model end the tool. run() sees this as model_ becoming null after
// each dialog.
void VDXSliceEditWidgetMediatorThresholdingDelegate::activate(Model& model) {
  VDXSliceEditWidgetMediatorDelegate::activate();
  model_ = &model;
  hold(model);
}

// Both the band and the first corner are cleared, so the next activation starts a new rectangle.
void VDXSliceEditWidgetMediatorThresholdingDelegate::deactivate() {
  VDXSliceEditWidgetMediatorDelegate::deactivate();
  dropRubberBand();
  model_ = nullptr;
}

void VDXSliceEditWidgetMediatorThresholdingDelegate::dropRubberBand() {
  detail::dropBand(rubberBand_);
  firstCorner_.reset();
}

// While active every press is consumed. Only a press of the left button alone, on an image pixel,
// counts. The first sets the corner and an empty band, which is shown at the first move. The
// second runs the extraction and ends the tool.
void VDXSliceEditWidgetMediatorThresholdingDelegate::mousePressEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  event->accept();
  if (event->buttons() != Qt::LeftButton) return;
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  const QPoint at = event->position().toPoint();
  if (!detail::imagePixelAt(canvas, at)) return;
  if (!firstCorner_) {
    firstCorner_ = std::make_unique<QPoint>(at);
    rubberBand_ = new QRubberBand(QRubberBand::Rectangle, &canvas);
    rubberBand_->setGeometry(QRect(at, QSize()));
    rubberBand_->setWindowOpacity(0.5);
    return;
  }
  const VDXToolRun end(*this, nullptr);
  run();
}

// The band spans the first corner and the pointer, in canvas coordinates.
void VDXSliceEditWidgetMediatorThresholdingDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  event->accept();
  if (rubberBand_.isNull()) return;
  rubberBand_->setGeometry(detail::bandRect(*firstCorner_, event->position().toPoint()));
  rubberBand_->show();
}

// The band's corners are turned into image pixels before any dialog opens.
void VDXSliceEditWidgetMediatorThresholdingDelegate::run() {
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  StackSlice& slice = canvas.getSlice();
  const QRect band = rubberBand_->geometry();
  const QPoint corner1 = canvas.convertToImagePosition(band.topLeft());
  const QPoint corner2 = canvas.convertToImagePosition(band.bottomRight());

  // The model deleted while a dialog was open has ended the tool (and
  // taken model_ away).
  if (!detail::askSmoothingLevel(&canvas, smoothingLevel) || model_ == nullptr) return;
  const int level = smoothingLevel;

  const VDXImageProxy& proxy = canvas.getImageProxy();
  if (!proxy.hasImage()) return;
  const Image& image = proxy.getImage();
  // For example, corners (-5, 10) and (30, 2) on a 20 by 20 image give x 0 to 19 and y 2 to 10.
  const PixelRect rect = detail::clippedRect(corner1, corner2, image.getWidth(), image.getHeight());
  if (rect.isEmpty()) return detail::reportNoStartingPoint(&canvas);

  PixelMatrix<int> m;
  m.convertFromImage(image, thresholdedChannel(image));
  Thresholding<int> binarisation;
  std::unique_ptr<VDXRunProgress> progress;
  // Multiplied in long long so large sections cannot overflow int. A 1024 by 1024 image gets the
  // dialog; a 1024 by 1023 one does not.
  if (static_cast<long long>(image.getWidth()) * image.getHeight() >= progressPixels)
    progress = std::make_unique<VDXRunProgress>(&canvas, detail::thresholdingTitle(), 2);
  if (!outlineDarkRegions(m, level, rect, binarisation, progress.get())) return;
  // The progress dialog closes before the decimation dialog can open.
  progress.reset();
  if (model_ == nullptr) return;

  // The middle row rounds down: y from 2 to 10 gives row 6, the row that
  // firstForegroundOnMiddleRow searches.
  const int row = (rect.y1 + rect.y2) / 2;
  const int column = detail::firstForegroundOnMiddleRow(m, rect, binarisation.getForeground());
  if (column < 0) return detail::reportNoStartingPoint(&canvas);

  if (!detail::askDecimationLevel(&canvas, decimationLevel) || model_ == nullptr) return;

  Curve<int> outline(2, 0, 100, 100, false);
  if (!detail::traceOutline(binarisation, m, row, column, decimationLevel, outline, &canvas)) return;
  // storeOutline checks once more that the model still belongs to the section's stack.
  detail::storeOutline(outline, *model_, slice, &canvas);
}
