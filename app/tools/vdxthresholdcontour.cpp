// The steps of finding a contour by thresholding.
#include "app/tools/vdxthresholdcontour.h"

#include <algorithm>
#include <memory>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxedittoolsupport.h"
#include "processing/isodatathresholding.h"
#include "processing/sumfilter.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace detail {

QString thresholdingTitle() { return QStringLiteral("Automatic thresholding"); }

QString thresholdingResultTitle() { return QStringLiteral("Automatic thresholding result"); }

namespace {

// The dialog offers the remembered value within 0 to maximum, moving by step. The remembered value
// changes only when the dialog is accepted.
bool askLevel(QWidget* parent, const QString& label, int maximum, int step, int& remembered) {
  int level = remembered;
  if (!VDXPrompter::current().getInt(parent, thresholdingTitle(), label, remembered, 0, maximum,
                                     step, level))
    return false;
  remembered = level;
  return true;
}

}  // namespace

bool askSmoothingLevel(QWidget* parent, int& remembered) {
  return askLevel(parent, QStringLiteral("Enter smoothing level:"), 50, 1, remembered);
}

bool askDecimationLevel(QWidget* parent, int& remembered) {
  return askLevel(parent, QStringLiteral("Enter decimation level:"), 100, 5, remembered);
}

// The corners may come in any order. The result is clamped to the image, so a rectangle wholly
// outside it ends with x1 above x2 or y1 above y2.
PixelRect clippedRect(QPoint a, QPoint b, int width, int height) {
  return {std::max(std::min(a.x(), b.x()), 0), std::max(std::min(a.y(), b.y()), 0),
          std::min(std::max(a.x(), b.x()), width - 1),
          std::min(std::max(a.y(), b.y()), height - 1)};
}

// Level 0 leaves the matrix as it is. Otherwise each box sum is divided with truncation by the
// box's area: level 1 gives an area of 9, so a sum of 100 becomes 11.
void smoothByMean(PixelMatrix<int>& m, int level, ProgressMonitor* monitor) {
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

// The rectangle's values are copied into their own matrix while the lowest and highest are found.
// For values up to 255 the isodata defaults stay. Above that, the bin width is the span over 256
// rounded up, counted from the lowest: values 1000 to 4999 give a span of 4000 and a width of 16.
// The span is computed in long long. Values below the threshold are the foreground.
void setDarkThreshold(Thresholding<int>& binarisation, const PixelMatrix<int>& m,
                      const PixelRect& r) {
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
  binarisation.setForegroundIsAbove(false);
  binarisation.setThreshold(isodata.computeThreshold(area));
}

// Returns the first column inside the rectangle on its middle row that holds the foreground value,
// or -1 when there is none.
int firstForegroundOnMiddleRow(const PixelMatrix<int>& m, const PixelRect& rect, int foreground) {
  const int row = (rect.y1 + rect.y2) / 2;
  for (int j = rect.x1; j <= rect.x2; ++j)
    if (m[row][j] == foreground) return j;
  return -1;
}

void reportNoStartingPoint(QWidget* parent) {
  VDXPrompter::current().message(QMessageBox::Warning, parent, thresholdingTitle(),
                                 QStringLiteral("No starting point found. Retry with another ROI."));
}

// The outline is traced from the start pixel at the given decimation level. A trace that fails, or
// that has zero area, brings up the decimation hint instead.
bool traceOutline(Thresholding<int>& binarisation, const PixelMatrix<int>& m, int row, int column,
                  int level, Curve<int>& outline, QWidget* parent) {
  // An outline without area is no contour: fewer than 3 vertices, fewer
  // than 3 distinct ones, or a line traced out and back.
  if (binarisation.extractCurve(outline, row, column, m, level) && outline.twiceArea(0, 1) != 0)
    return true;
  VDXPrompter::current().message(QMessageBox::Information, parent, thresholdingResultTitle(),
                                 QStringLiteral("The detected contour does not contain enough "
                                                "points\nHint: try using a smaller decimation "
                                                "level"));
  return false;
}

// Nothing is stored if the model has left the section's stack. The outline's pairs are row then
// column, so they are swapped into x, y vertices. The item is stored as counter-clockwise in its
// own undo step. The message reads the vertex count through the reference kept before release().
void storeOutline(const Curve<int>& outline, Model& model, StackSlice& slice, QWidget* parent) {
  Stack* const stack = slice.getStack();
  if (stack == nullptr || stack->findModel(model) < 0) return;
  Vertices<int> vertices(2, outline.getSize(), 0, 0);
  for (int k = 0; k < outline.getSize(); ++k) {
    vertices[k][0] = outline[k][1];
    vertices[k][1] = outline[k][0];
  }
  auto item = std::make_unique<ModelItem>();
  item->setModel(model);
  item->setSlice(slice);
  item->setVertices(vertices);
  item->setClockwise(false);
  ModelItem& stored = *item;
  VDXActionHistory& history = stackHistory(slice);
  VDXStepGuard step(history);
  auto creation = std::make_unique<VDXItemCreationAction>(stored);
  static_cast<void>(item.release());
  history.push(std::move(creation), true);
  step.close();
  VDXPrompter::current().message(QMessageBox::Information, parent, thresholdingResultTitle(),
                                 QString::asprintf("Curve created with %d vertices",
                                                   stored.getSize()));
}

}  // namespace detail
