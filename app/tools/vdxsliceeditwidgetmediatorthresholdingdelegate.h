// VDXSliceEditWidgetMediatorThresholdingDelegate: the slice editor's
// automatic contour of a dark structure, found by thresholding the section
// image inside a rectangle that the user drags ("Draw" > "Automatic").
#pragma once

#include <QPoint>
#include <QPointer>
#include <memory>

#include "app/views/vdxsliceeditwidgetmediatordelegate.h"

class Model;
class QRubberBand;

// Blocking: while active it consumes every canvas event. activate(model)
// takes a model of the shown section's stack. A left press inside the image
// sets the rectangle's first corner; the rectangle follows the pointer;
// the next left press inside the image runs the extraction and ends the
// tool. Presses outside the image, and presses before the section's image
// has arrived, do nothing. "Cancel" does not reach the tool.
//
// The extraction, on the full-size image of the section shown (its red
// channel for a colour image, unless only its green or blue channel is
// used): the rectangle (inclusive corners, clipped to the image) gives the
// area; "Enter smoothing level:" (0 to 50, offering the last level
// accepted in any editor of the process) smooths the whole image by the
// truncated mean over a (2l + 1)^2 box; the isodata threshold of the
// rectangle's values (256 bins of width 1 from 0, or for values beyond
// 255, 256 bins spread over the rectangle's range, so that 16-bit sections
// get a meaningful threshold) splits the image into dark foreground and
// background; the outlines of the dark regions are kept; the first outline
// pixel met along the rectangle's middle row starts the trace of its
// region's whole outline (not limited to the rectangle); "Enter decimation
// level:" (0 to 100 by 5, offering the last level accepted) merges
// boundary steps whose triangles stay within that twice-area. The contour
// becomes a new counter-clockwise item of the model on the section, one
// undo step ("Item creation"), reported with its vertex count.
//
// Without a dark pixel on the middle row inside the rectangle (or with a
// rectangle wholly outside the image) the run ends with "No starting point
// found. Retry with another ROI."; a trace of fewer than three vertices,
// or one that cannot close, ends with the hint to use a smaller decimation
// level; a cancelled level dialog ends the run; the model deleted while a
// dialog is open ends it once the dialog returns, asking nothing more.
// None of these changes the stack. Sections of at least
// progressPixels pixels show a progress dialog while they are smoothed and
// binarised; its Cancel ends the run with nothing changed.
class VDXSliceEditWidgetMediatorThresholdingDelegate : public VDXSliceEditWidgetMediatorDelegate {
 public:
  static constexpr long long progressPixels = 1024 * 1024;

  explicit VDXSliceEditWidgetMediatorThresholdingDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorThresholdingDelegate() override;

  using VDXSliceEditWidgetMediatorDelegate::activate;
  void activate(Model& model);
  void deactivate() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void run();
  void dropRubberBand();

  // The last levels accepted, offered next by every editor of the process.
  static int smoothingLevel;
  static int decimationLevel;

  Model* model_ = nullptr;
  std::unique_ptr<QPoint> firstCorner_;
  QPointer<QRubberBand> rubberBand_;
};
