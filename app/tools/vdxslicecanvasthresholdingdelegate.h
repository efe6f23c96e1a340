// VDXSliceCanvasThresholdingDelegate: the software-painted editor's
// automatic contour: a closed contour found by thresholding the section
// image inside a rectangle that the user drags.
#pragma once

#include <QPoint>
#include <QPointer>
#include <memory>

#include "app/views/vdxslicecanvasdelegate.h"
#include "foundation/progressproxy.h"

class Model;
class QRubberBand;

// Built from the context menu's "Create" > "Automatic" for a contour
// model; while it lives the canvas is locked and monitors it (texts:
// "Please select a rectangle across the desired contour", "Loading
// image...", "Smoothing image...", "Extracting contour...", each followed
// by an empty text, and the smoothing's steps). The first press of the
// left button alone inside the display rectangle sets a corner, the
// rectangle follows the pointer, the second press runs the extraction and
// ends the tool. The extraction is the OpenGL editor's (same dialogs,
// threshold, trace, minimum of 3 vertices and boxes, one undo step on the
// stack's history), on the full-size image read from the section's image
// source: a colour image by its only channel, any other made 8-bit grey.
// The last levels accepted are the tool's own. GUI thread only.
class VDXSliceCanvasThresholdingDelegate : public VDXSliceCanvasDelegate, public ProgressProxy {
 public:
  VDXSliceCanvasThresholdingDelegate(VDXSliceEditCanvas& canvas, Model& model);
  ~VDXSliceCanvasThresholdingDelegate() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // The model deleted meanwhile: the tool ends, and a run under way stops
  // at the end of its dialog without reaching the model.
  void abandon() override;

 private:
  void run();

  static int smoothingLevel;
  static int decimationLevel;

  Model& model_;
  bool abandoned_ = false;
  std::unique_ptr<QPoint> firstCorner_;
  // A child of the canvas, which may go first.
  QPointer<QRubberBand> rubberBand_;
};
