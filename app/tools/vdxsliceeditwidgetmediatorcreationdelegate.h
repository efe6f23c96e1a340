// VDXSliceEditWidgetMediatorCreationDelegate: draws a new item of a model
// by hand on the section the slice editor shows: a closed contour, an open
// contour or a set of points, by the model's geometry.
#pragma once

#include <memory>

#include "app/views/vdxsliceeditwidgetmediatordelegate.h"

class Model;
class ModelItem;
class QPoint;

// Blocking: while it draws, every canvas event reaching it is consumed.
// The drawing is the canvas's extra item (its model and section set, in
// neither list), the edit-mode label reads "CREATE", the cursor is a
// cross and the editor holds the lock; inactive, the tool lets every event
// pass.
//
// Vertices are pixels (x, y) of the image: a press of the left button
// alone, or of the pen at a pressure above 0.25, adds the pixel under it;
// so do moves with the button or pen down, except for point sets (one
// point per press); X adds the pixel under the mouse cursor. A position
// off the image (or any while the image is loading) adds nothing, and
// neither does the pixel of the last vertex. Backspace takes the last
// vertex back (the whole drawing when it is the only one); a right press
// cancels; a double click of the left button adds its pixel and stores,
// as Return does.
//
// Storing records one undo step on the stack's history: a contour needs 3
// vertices, a line 2 (fewer: the "User error" warning box, and the drawing
// is dropped), an empty drawing is dropped silently. A contour is turned
// counter-clockwise (not clockwise by the item's shoelace test) first;
// with automatic decimation preferred, contours and lines lose their
// collinear vertices (detail::decimatedVertices). Points drawn on a
// section that holds an item of the model with the same own attributes
// (none) are appended to it ("Append points to item"); otherwise the item
// is created ("Item creation"). GUI thread only.
class VDXSliceEditWidgetMediatorCreationDelegate : public VDXSliceEditWidgetMediatorDelegate {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediatorCreationDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorCreationDelegate() override;

  // Marks the tool inactive, restores the cursor, writes "READY" and gives
  // the lock back; the drawing stays (apply and cancel deal with it).
  void deactivate() override;

  // Adds the image pixel under a canvas position as the next vertex;
  // whether the position lies on the image.
  bool appendVertex(const QPoint& position);
  // Takes the last vertex back; with a single vertex, cancels.
  void removeLastVertex();
  // The item being drawn, or null.
  const ModelItem* drawing() const { return item_.get(); }

  // Starts drawing an item of the model, one of the shown section's
  // stack; nothing when no section is shown, or while a drawing runs.
  void activate(Model& model);
  // The base's: marks the tool active with nothing to draw, so that it
  // holds the canvas's events until apply() or cancel() ends it.
  using VDXSliceEditWidgetMediatorDelegate::activate;

 public slots:
  // Stores the drawing (see above) and ends it.
  void apply();
  // Drops the drawing and ends it; nothing while no drawing runs.
  void cancel();

 protected:
  // The model or the section deleted meanwhile: the drawing is dropped.
  void abandon() override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void tabletMoveEvent(QTabletEvent* event) override;
  void tabletPressEvent(QTabletEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The drawing's geometry allows the vertex made by a move.
  bool drawsWhileMoving() const;
  // Takes the drawing off the canvas, drops what the tool still holds of
  // it and ends the tool.
  void finish();
  // Hands the drawing to the data model as one undo step.
  void store();
  void repaint();

  std::unique_ptr<ModelItem> item_;
};
