// The thresholding tool.
#include "app/tools/vdxsliceeditwidgetmediatorthresholdingdelegate.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <algorithm>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/tools/vdxmodelbyname.h"
#include "app/tools/vdxrunprogress.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "image/pixelmatrix.h"
#include "processing/isodatathresholding.h"
#include "processing/sumfilter.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

const QString kThresholdingTitle = QStringLiteral("Automatic thresholding");
const QString kThresholdingResultTitle = QStringLiteral("Automatic thresholding result");

// Inclusive pixel bounds; empty when x1 > x2 or y1 > y2.
struct PixelRect {
  int x1, y1, x2, y2;
  bool isEmpty() const { return x1 > x2 || y1 > y2; }
};

// The rectangle between two image positions, corners ordered, clipped to
// a width x height image.
PixelRect clippedRect(QPoint a, QPoint b, int width, int height) {
  return {std::max(std::min(a.x(), b.x()), 0), std::max(std::min(a.y(), b.y()), 0),
          std::min(std::max(a.x(), b.x()), width - 1),
          std::min(std::max(a.y(), b.y()), height - 1)};
}

ImageChannel thresholdedChannel(const Image& image) {
  if (image.isRedOnly()) return ChannelRed;
  if (image.isBlueOnly()) return ChannelBlue;
  if (image.isGreenOnly()) return ChannelGreen;
  return ChannelRed;
}

// The truncated mean over the (2 level + 1)^2 box, in place.
void smooth(PixelMatrix<int>& m, int level, ProgressMonitor* monitor) {
  if (level <= 0) return;
  SumFilter<int> sum;
  sum.setHalfSize(level);
  if (monitor != nullptr) sum.addMonitor(*monitor);
  sum.apply(m);
  const int area = (2 * level + 1) * (2 * level + 1);
  for (int i = 0; i < m.getSize1(); ++i) {
    int* const row = &m[i][0];
    for (int j = 0; j < m.getSize2(); ++j) row[j] /= area;
  }
}

// The isodata threshold of the rectangle's values. Values beyond 255 (16-bit
// sections) would all fall into the last of the default bins, so then the
// 256 bins cover the rectangle's own range.
int rectangleThreshold(const PixelMatrix<int>& m, const PixelRect& r) {
  PixelMatrix<int> area(r.y2 - r.y1 + 1, r.x2 - r.x1 + 1);
  int lowest = m[r.y1][r.x1];
  int highest = lowest;
  for (int i = r.y1; i <= r.y2; ++i)
    for (int j = r.x1; j <= r.x2; ++j) {
      const int v = m[i][j];
      area[i - r.y1][j - r.x1] = v;
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
  IsodataThresholding<int> isodata;
  if (highest > 255) {
    const long long span = static_cast<long long>(highest) - lowest + 1;
    isodata.setBins(lowest, static_cast<int>((span + 255) / 256), 256);
  }
  return isodata.computeThreshold(area);
}

// Smooths the whole matrix, binarises it at the isodata threshold of the
// rectangle's values with the dark side as foreground, and keeps the
// outlines of the dark regions; false when the progress dialog's Cancel
// came first (the matrix is then of no use).
bool outlineDarkRegions(PixelMatrix<int>& m, int level, const PixelRect& rect,
                        Thresholding<int>& binarisation, VDXRunProgress* progress) {
  if (progress) progress->setPart(0, QStringLiteral("Smoothing..."));
  smooth(m, level, progress);
  if (progress && progress->wasCanceled()) return false;
  binarisation.setForegroundIsAbove(false);
  binarisation.setThreshold(rectangleThreshold(m, rect));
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

// The first foreground column of the row between x1 and x2, or -1.
int firstForeground(const PixelMatrix<int>& m, int row, int x1, int x2, int foreground) {
  for (int j = x1; j <= x2; ++j)
    if (m[row][j] == foreground) return j;
  return -1;
}

// The traced (row, column) outline as (x, y) image vertices.
Vertices<int> imageVertices(const Curve<int>& outline) {
  Vertices<int> vertices(2, outline.getSize(), 0, 0);
  for (int k = 0; k < outline.getSize(); ++k) {
    vertices[k][0] = outline[k][1];
    vertices[k][1] = outline[k][0];
  }
  return vertices;
}

}  // namespace

int VDXSliceEditWidgetMediatorThresholdingDelegate::smoothingLevel = 0;
int VDXSliceEditWidgetMediatorThresholdingDelegate::decimationLevel = 0;

VDXSliceEditWidgetMediatorThresholdingDelegate::VDXSliceEditWidgetMediatorThresholdingDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {
  setBlocking(true);
}

VDXSliceEditWidgetMediatorThresholdingDelegate::~VDXSliceEditWidgetMediatorThresholdingDelegate() {
  delete rubberBand_.data();
}

void VDXSliceEditWidgetMediatorThresholdingDelegate::activate(const QString& modelName) {
  Stack* const stack = getMediator().getCanvas().getSlice().getStack();
  Model* const model = stack != nullptr ? findModelByName(*stack, modelName) : nullptr;
  if (model == nullptr) return;
  VDXSliceEditWidgetMediatorDelegate::activate();
  model_ = model;
}

void VDXSliceEditWidgetMediatorThresholdingDelegate::deactivate() {
  VDXSliceEditWidgetMediatorDelegate::deactivate();
  dropRubberBand();
  model_ = nullptr;
}

void VDXSliceEditWidgetMediatorThresholdingDelegate::dropRubberBand() {
  delete rubberBand_.data();
  firstCorner_.reset();
}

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

void VDXSliceEditWidgetMediatorThresholdingDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (!isActive()) {
    event->ignore();
    return;
  }
  event->accept();
  if (rubberBand_.isNull()) return;
  rubberBand_->setGeometry(QRect(*firstCorner_, event->position().toPoint()).normalized());
  rubberBand_->show();
}

void VDXSliceEditWidgetMediatorThresholdingDelegate::run() {
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  StackSlice& slice = canvas.getSlice();
  const QRect band = rubberBand_->geometry();
  const QPoint corner1 = canvas.convertToImagePosition(band.topLeft());
  const QPoint corner2 = canvas.convertToImagePosition(band.bottomRight());
  VDXPrompter& prompter = VDXPrompter::current();

  int level = 0;
  if (!prompter.getInt(&canvas, kThresholdingTitle, QStringLiteral("Enter smoothing level:"),
                       smoothingLevel, 0, 50, 1, level))
    return;
  smoothingLevel = level;

  const VDXImageProxy& proxy = canvas.getImageProxy();
  const auto noStart = [&] {
    prompter.message(QMessageBox::Warning, &canvas, kThresholdingTitle,
                     QStringLiteral("No starting point found. Retry with another ROI."));
  };
  if (!proxy.hasImage()) return;
  const Image& image = proxy.getImage();
  const PixelRect rect = clippedRect(corner1, corner2, image.getWidth(), image.getHeight());
  if (rect.isEmpty()) return noStart();

  PixelMatrix<int> m;
  m.convertFromImage(image, thresholdedChannel(image));
  Thresholding<int> binarisation;
  std::unique_ptr<VDXRunProgress> progress;
  if (static_cast<long long>(image.getWidth()) * image.getHeight() >= progressPixels)
    progress = std::make_unique<VDXRunProgress>(&canvas, kThresholdingTitle, 2);
  if (!outlineDarkRegions(m, level, rect, binarisation, progress.get())) return;
  progress.reset();

  const int row = (rect.y1 + rect.y2) / 2;
  const int column = firstForeground(m, row, rect.x1, rect.x2, binarisation.getForeground());
  if (column < 0) return noStart();

  if (!prompter.getInt(&canvas, kThresholdingTitle, QStringLiteral("Enter decimation level:"),
                       decimationLevel, 0, 100, 5, level))
    return;
  decimationLevel = level;

  Curve<int> outline(2, 0, 100, 100, false);
  if (!binarisation.extractCurve(outline, row, column, m, level) || outline.getSize() < 3) {
    prompter.message(QMessageBox::Information, &canvas, kThresholdingResultTitle,
                     QStringLiteral("The detected contour does not contain enough points\n"
                                    "Hint: try using a smaller decimation level"));
    return;
  }
  // The model may have gone while the dialogs were open (the tool holds no
  // lock, so the model dialog stays usable).
  Stack* const stack = slice.getStack();
  if (stack == nullptr || stack->findModel(*model_) < 0) return;

  auto item = std::make_unique<ModelItem>();
  item->setModel(*model_);
  item->setSlice(slice);
  item->setVertices(imageVertices(outline));
  item->setClockwise(false);
  ModelItem& stored = *item;
  VDXActionHistory& history = detail::stackHistory(slice);
  VDXStepGuard step(history);
  auto creation = std::make_unique<VDXItemCreationAction>(stored);
  static_cast<void>(item.release());
  history.push(std::move(creation), true);
  step.close();
  prompter.message(QMessageBox::Information, &canvas, kThresholdingResultTitle,
                   QString::asprintf("Curve created with %d vertices", stored.getSize()));
}
