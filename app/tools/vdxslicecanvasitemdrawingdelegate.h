// VDXSliceCanvasItemDrawingDelegate: draws a new item of a model by hand on
// the section of the software-painted editor: a closed contour, an open
// contour or a set of points, by the model's geometry.
#pragma once

#include <memory>

#include "app/views/vdxslicecanvasdelegate.h"

class Model;
class ModelItem;
class QPoint;

// Built from the context menu's "Create" > "Manual"; while it lives the
// cursor is a cross-hair and the canvas is locked. Vertices are world
// positions inside the display rectangle: a press of the left button
// alone, moves with it held (not for point sets), X at the mouse cursor,
// and pen moves above a pressure of 0.7 (point sets) or 0.2 (others); a
// held Space suspends mouse and key drawing (not the pen). Backspace takes
// the last vertex back, Escape or a right press cancels, Return or a
// double click stores: one undo step on the stack's history, as the OpenGL
// editor's drawing tool stores (no automatic decimation), a contour short
// of 3 vertices or a line short of 2 refused with the "User error" box.
// Storing and cancelling end the tool. GUI thread only.
class VDXSliceCanvasItemDrawingDelegate : public VDXSliceCanvasDelegate {
 public:
  VDXSliceCanvasItemDrawingDelegate(VDXSliceEditCanvas& canvas, Model& model);
  ~VDXSliceCanvasItemDrawingDelegate() override;

  // Adds the world position under a widget position; whether it lay inside
  // the display rectangle.
  bool appendVertex(const QPoint& position);
  void removeLastVertex();
  void apply();
  void cancel();
  // The item being drawn, or null once stored or cancelled.
  const ModelItem* drawing() const { return item_.get(); }

  void canvasPaintEvent() override;

 protected:
  // The model or the section deleted meanwhile: the drawing is dropped.
  void abandon() override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void tabletMoveEvent(QTabletEvent* event) override;
  void tabletPressEvent(QTabletEvent* event) override;
  void tabletReleaseEvent(QTabletEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  bool drawsPoints() const;

  std::unique_ptr<ModelItem> item_;
  bool penEnabled_ = true;
};
