// The thresholding tool of the software-painted editor.
#include "app/tools/vdxslicecanvasthresholdingdelegate.h"

#include <QMouseEvent>
#include <QRubberBand>

#include "app/tools/vdxthresholdcontour.h"
#include "app/views/vdxbandrect.h"
#include "app/views/vdxsliceeditcanvas.h"
#include "image/image.h"
#include "image/imagereader.h"
#include "stack/stackslice.h"

namespace {

// The channel of a colour image that shows one colour only; any other
// image is made 8-bit grey and read by its first channel.
ImageChannel legacyThresholdedChannel(Image& image) {
  if (image.isRedOnly()) return ChannelRed;
  if (image.isBlueOnly()) return ChannelBlue;
  if (image.isGreenOnly()) return ChannelGreen;
  image.make8bitsGrayscale();
  return ChannelRed;
}

}  // namespace

// These are statics, passed by reference to the dialogs, so every instance of the tool shares the
// levels last accepted.
int VDXSliceCanvasThresholdingDelegate::smoothingLevel = 0;
int VDXSliceCanvasThresholdingDelegate::decimationLevel = 0;

// The canvas is locked and monitoring from construction, so the prompt text reaches it at once.
// The destructor undoes both.
VDXSliceCanvasThresholdingDelegate::VDXSliceCanvasThresholdingDelegate(VDXSliceEditCanvas& canvas,
                                                                       Model& model)
    : VDXSliceCanvasDelegate(canvas), model_(model) {
  hold(model);
  canvas.setLocked(true);
  addMonitor(canvas);
  notifyProgressed("Please select a rectangle across the desired contour");
}

VDXSliceCanvasThresholdingDelegate::~VDXSliceCanvasThresholdingDelegate() {
  delete rubberBand_.data();
  removeMonitor(getCanvas());
  getCanvas().setLocked(false);
}

// Pressing works in two steps. The first press stores the corner, creates the band and turns on
// mouse tracking, so moves arrive without a held button. The second press turns tracking off and
// runs the extraction.
void VDXSliceCanvasThresholdingDelegate::mousePressEvent(QMouseEvent* event) {
  VDXSliceEditCanvas& canvas = getCanvas();
  const QPoint at = event->position().toPoint();
  if (event->buttons() != Qt::LeftButton || !canvas.displayRect().contains(at)) {
    event->ignore();
    return;
  }
  event->accept();
  if (firstCorner_ == nullptr) {
    firstCorner_ = std::make_unique<QPoint>(at);
    rubberBand_ = new QRubberBand(QRubberBand::Rectangle, &canvas);
    rubberBand_->setGeometry(QRect(at, QSize()));
    canvas.setMouseTracking(true);
    return;
  }
  canvas.setMouseTracking(false);
  notifyProgressed("");
  try {
    // done also runs when the extraction throws, before the exception is rethrown, so the tool
    // always ends.
    run();
  } catch (...) {
    done();
    throw;
  }
  // The canvas may have deleted the band meanwhile, hence the check.
  if (rubberBand_ != nullptr) rubberBand_->hide();
  done();
}

void VDXSliceCanvasThresholdingDelegate::abandon() {
  abandoned_ = true;
  VDXSliceCanvasDelegate::abandon();
}

// There is no button check here: with tracking on, the band follows bare moves between the two
// presses.
void VDXSliceCanvasThresholdingDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (rubberBand_.isNull() || firstCorner_ == nullptr) {
    event->ignore();
    return;
  }
  rubberBand_->setGeometry(detail::bandRect(*firstCorner_, event->position().toPoint()));
  rubberBand_->show();
  event->accept();
}

// The band's corners are read before the first dialog. After each dialog abandoned_ is checked,
// since the model may have been deleted while the dialog was open.
void VDXSliceCanvasThresholdingDelegate::run() {
  VDXSliceEditCanvas& canvas = getCanvas();
  StackSlice* const slice = canvas.getSlice();
  if (slice == nullptr || rubberBand_.isNull()) return;
  const QRect band = rubberBand_->geometry();
  const QPoint corner1 = canvas.widgetToWorld(band.topLeft());
  const QPoint corner2 = canvas.widgetToWorld(band.bottomRight());

  // The model deleted while a dialog was open has ended the tool.
  if (!detail::askSmoothingLevel(&canvas, smoothingLevel) || abandoned_) return;
  const int level = smoothingLevel;

  notifyProgressed("Loading image...");
  Image image;
  ImageReader().read(image, slice->getImageSource());
  notifyProgressed("");
  // The channel is chosen, and any grey conversion is done, before the matrix reads the image, so
  // the matrix sees the converted pixels.
  const ImageChannel channel = legacyThresholdedChannel(image);
  // The dragged rectangle is clipped to the image bounds. A rectangle entirely outside the image
  // gives an empty clip and a no-starting-point report.
  const detail::PixelRect rect =
      detail::clippedRect(corner1, corner2, image.getWidth(), image.getHeight());
  if (rect.isEmpty()) return detail::reportNoStartingPoint(&canvas);

  PixelMatrix<int> m;
  m.convertFromImage(image, channel);
  notifyProgressed("Smoothing image...");
  detail::smoothByMean(m, level, this);
  notifyProgressed("");
  Thresholding<int> binarisation;
  detail::setDarkThreshold(binarisation, m, rect);
  binarisation.apply(m);
  binarisation.contours(m);

  // This is the middle row of the clipped rectangle, by integer division: y1 = 10 and y2 = 21 give
  // row 15. A negative column means no foreground pixel was found along that row.
  const int row = (rect.y1 + rect.y2) / 2;
  const int column = detail::firstForegroundOnMiddleRow(m, rect, binarisation.getForeground());
  if (column < 0) return detail::reportNoStartingPoint(&canvas);

  // The decimation level is asked for only once a starting point exists, and the abandoned_ check
  // guards the model again after this dialog.
  if (!detail::askDecimationLevel(&canvas, decimationLevel) || abandoned_) return;

  notifyProgressed("Extracting contour...");
  Curve<int> outline(2, 0, 100, 100, false);
  const bool traced = detail::traceOutline(binarisation, m, row, column, decimationLevel, outline, &canvas);
  notifyProgressed("");
  // A contour is stored only when the trace succeeds.
  if (traced) detail::storeOutline(outline, model_, *slice, &canvas);
}
