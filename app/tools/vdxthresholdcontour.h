// The steps both section editors take to find a closed contour by
// thresholding a section image inside a rectangle: the rectangle, the
// smoothing, the threshold, the start of the trace, the trace, and the
// new item.
//
// Internal to app/.
#pragma once

#include <QPoint>
#include <QString>

#include "geometry/curve.h"
#include "image/pixelmatrix.h"
#include "processing/thresholding.h"

class Model;
class ProgressMonitor;
class QWidget;
class StackSlice;

namespace detail {

// Inclusive pixel bounds; empty when x1 > x2 or y1 > y2.
struct PixelRect {
  int x1, y1, x2, y2;
  bool isEmpty() const { return x1 > x2 || y1 > y2; }
};

// The titles of the tool's dialogs and boxes.
QString thresholdingTitle();
QString thresholdingResultTitle();

// "Enter smoothing level:" (0 to 50) and "Enter decimation level:" (0 to
// 100 by 5), offering the level remembered, which becomes the level
// accepted; false when the dialog is cancelled (nothing changes).
bool askSmoothingLevel(QWidget* parent, int& remembered);
bool askDecimationLevel(QWidget* parent, int& remembered);

// The rectangle between two image positions, corners ordered, clipped to
// a width x height image.
PixelRect clippedRect(QPoint a, QPoint b, int width, int height);

// The truncated mean over the (2 level + 1)^2 box, in place; the sum
// filter reports to the monitor when there is one.
void smoothByMean(PixelMatrix<int>& m, int level, ProgressMonitor* monitor);

// Sets the binarisation's threshold to the isodata threshold of the
// rectangle's values, with the dark side as foreground. Values beyond 255
// (16-bit sections) would all fall into the last of the default bins, so
// then the 256 bins cover the rectangle's own range.
void setDarkThreshold(Thresholding<int>& binarisation, const PixelMatrix<int>& m,
                      const PixelRect& rect);

// The first foreground column of the rectangle's middle row, or -1.
int firstForegroundOnMiddleRow(const PixelMatrix<int>& m, const PixelRect& rect, int foreground);

// "No starting point found. Retry with another ROI."
void reportNoStartingPoint(QWidget* parent);

// Traces the outline from (row, column) with the decimation level; false,
// after the hint to use a smaller level, when it fails, keeps fewer than 3
// vertices or encloses no area (fewer than 3 distinct vertices included).
bool traceOutline(Thresholding<int>& binarisation, const PixelMatrix<int>& m, int row, int column,
                  int level, Curve<int>& outline, QWidget* parent);

// The traced (row, column) outline becomes a new counter-clockwise item of
// the model on the section, one undo step on the stack's history, reported
// with its vertex count; nothing when the stack no longer holds the model
// (it may have gone while the dialogs were open).
void storeOutline(const Curve<int>& outline, Model& model, StackSlice& slice, QWidget* parent);

}  // namespace detail
