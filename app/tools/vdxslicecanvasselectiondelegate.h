// VDXSliceCanvasSelectionDelegate: the selection tool of the
// software-painted section editor: it selects items and vertices by a
// click and a rubber band, and carries out the selection commands of the
// editor's context menu.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRubberBand>
#include <memory>

#include "app/views/vdxslicecanvasselectiontool.h"
#include "geometry/boundingbox.h"

class StackSlice;

// The canvas builds it on a press of the left button alone or a key press
// and hands it that event; it ends with the release of the left button or
// after any key press. Positions are world positions of the canvas; a
// press acts only inside the display rectangle. The click reaches within 5
// widget pixels (in world units) and selects as the OpenGL editor's tool
// does, and so do the box selection of the rubber band and the commands
// (detail:: selection commands), with the same minimums and texts; no
// selection event is sent. Keys: Escape clears the selection, Delete
// deletes it, Ctrl+A selects every item; other keys are ignored. GUI
// thread only.
class VDXSliceCanvasSelectionDelegate : public VDXSliceCanvasSelectionTool {
  Q_OBJECT

 public:
  explicit VDXSliceCanvasSelectionDelegate(VDXSliceEditCanvas& canvas);
  ~VDXSliceCanvasSelectionDelegate() override;

  void selectItemsNearPosition(const Vector<int>& position, bool additive);
  void selectItemsWithinBox(const BoundingBox<int>& box);
  void selectAllModelItems();

  bool emptySelection() const override;
  bool multipleSelection() const override;
  bool homogeneousSelection(MPrimitive& geometry) const override;
  void selectModelItems(const Model& model) override;
  void convertSelection(Model& model) override;

 public slots:
  void removeSelection() override;
  void cancelSelection() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  StackSlice* shownSlice();
  const StackSlice* shownSlice() const;

  std::unique_ptr<QPoint> pressPoint_;
  // A child of the canvas, which may go first.
  QPointer<QRubberBand> rubberBand_;
};
