// VDXSliceEditWidgetMediatorEditionDelegate: edits the vertices of the one
// selected item of the shown section with the mouse: moves a vertex by
// dragging it, inserts a vertex on a segment (or adds a point), deletes a
// vertex.
#pragma once

#include <QPointer>
#include <memory>

#include "app/tools/vdxvertexediting.h"
#include "app/views/vdxsliceeditwidgetmediatordelegate.h"
#include "numex/numexvector.h"

class ModelItem;
class QAction;
class VDXVertexEditionToolBar;

// Blocking. Started by the editor's "Edit points" on the last item of the
// section that has a selected vertex (nothing happens when none has); ended
// by "End edition", by cancel() (the editor's "Cancel") or from its own
// context menu, which it shows in place of the editor's. While it runs the
// cursor is the pointing hand, the edit-mode label shows the mode ("MOVE",
// "INSERT", "DELETE"), the editor holds the lock and a floating tool
// window "Vertex edition tools" offers "Move points", "Insert points",
// "Delete points" (exclusive, move at every start) and "End edition".
//
// Only the left button alone acts, at the image pixel (x, y) under the
// pointer, and only on the edited item:
// - move: a press grabs the nearest vertex within 10 image pixels (at
//   every zoom); each move of the drag puts it at the pointer at once; the
//   release records the whole drag as one step "Move item vertex", none
//   when the vertex never moved or is back where it started. Ending the
//   tool in the middle of a drag records the drag the same way.
// - insert: a press within the click tolerance (detail::clickTolerance) of
//   a segment puts a vertex there (a point is appended wherever the click
//   is); one step.
// - delete: a press, or a move of the drag, within the click tolerance of a
//   vertex removes the nearest one; one step each. An item at its
//   geometry's minimum (3 for a contour, 2 for a line, 1 point) keeps its
//   vertices and a "Warning" box says why.
// GUI thread only.
class VDXSliceEditWidgetMediatorEditionDelegate : public VDXSliceEditWidgetMediatorDelegate {
  Q_OBJECT

 public:
  enum Mode { Move = 0, Insert = 1, Delete = 2 };

  explicit VDXSliceEditWidgetMediatorEditionDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorEditionDelegate() override;

  Mode getMode() const { return mode_; }
  void setMode(const Mode& mode) { mode_ = mode; }
  // The item being edited, or null while the tool is inactive.
  const ModelItem* editedItem() const { return item_; }
  // The floating window of the modes.
  const VDXVertexEditionToolBar& toolWindow() const { return *toolWindow_; }

  void moveModePressEvent(const Vector<int>& p);
  void moveModeMoveEvent(const Vector<int>& p);
  void moveModeReleaseEvent();
  void insertModePressEvent(const Vector<int>& p);
  void deleteModePressEvent(const Vector<int>& p);

 public slots:
  // Starts on the selected item (see above); nothing while active.
  void activate() override;
  // Records a drag under way, gives back the cursor, the label and the
  // lock, hides the tool window.
  void deactivate() override;
  // deactivate() while active; nothing otherwise.
  void cancel();
  void setMoveMode();
  void setInsertMode();
  void setDeleteMode();

 protected:
  // The item deleted meanwhile: a drag under way is dropped, not recorded.
  void abandon() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void createActions();
  void showMode(const Mode& mode, const QString& label);
  // The image pixel under a canvas position, as a vector (x, y).
  Vector<int> pixelAt(const QPoint& position);
  // Records the drag when it moved the vertex somewhere else, else drops it.
  void endPendingMove();

  Mode mode_;
  ModelItem* item_;
  VDXVertexEditing editing_;
  QAction* moveAction_;
  QAction* insertAction_;
  QAction* deleteAction_;
  QAction* endAction_;
  std::unique_ptr<VDXVertexEditionToolBar> toolWindow_;
};
