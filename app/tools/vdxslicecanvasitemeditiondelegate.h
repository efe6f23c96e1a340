// VDXSliceCanvasItemEditionDelegate: edits the vertices of one item of the
// software-painted editor's section: moves, inserts and deletes vertices.
#pragma once

#include "app/tools/vdxvertexediting.h"
#include "app/views/vdxslicecanvasdelegate.h"

class ModelItem;

// Built from the context menu's "Edit" > "Edit points" on the first item
// with a selection; while it lives the canvas is locked and the cursor is
// the pointing hand. It starts in no mode: presses do nothing until its
// own context menu sets one ("Move points", "Insert points", "Delete
// points"); "End edition" or Escape ends it. Only a press (and, in move
// mode, a move) of the left button alone inside the display rectangle
// acts, at its world position, as the OpenGL editor's vertex tool does:
// grabs reach 10 image pixels, and so do insertions and deletions (at
// every size of the canvas); deletions keep the geometry's minimum. Each
// edit is one undo step on the stack's history; ending the tool in the
// middle of a drag records the drag. Every mouse event is consumed. GUI
// thread only.
class VDXSliceCanvasItemEditionDelegate : public VDXSliceCanvasDelegate {
  Q_OBJECT

 public:
  enum Mode { None = 0, Move = 1, Insert = 2, Delete = 3 };

  VDXSliceCanvasItemEditionDelegate(VDXSliceEditCanvas& canvas, ModelItem& item);
  ~VDXSliceCanvasItemEditionDelegate() override;

  Mode getMode() const { return mode_; }
  const ModelItem& editedItem() const { return item_; }

 public slots:
  void setMoveMode() { setMode(Move); }
  void setInsertMode() { setMode(Insert); }
  void setDeleteMode() { setMode(Delete); }
  void setMode(Mode mode) { mode_ = mode; }
  void done() override;

 protected:
  // The item deleted meanwhile: a drag under way is dropped, not recorded.
  void abandon() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The world position of a left-button event inside the display
  // rectangle, or none.
  bool worldPositionOf(QMouseEvent* event, Vector<int>& position);

  Mode mode_ = None;
  ModelItem& item_;
  VDXVertexEditing editing_;
};
