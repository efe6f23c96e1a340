// VDXVertexEditing: the vertex edits both section editors make on one
// item: dragging a vertex, inserting one on a segment, removing one; each
// recorded as one undo step on the stack's history.
#pragma once

#include <memory>

#include "numex/numexvector.h"

class ModelItem;
class QWidget;
class VDXMoveVertexAction;

// Holds the drag under way. GUI thread only.
class VDXVertexEditing {
 public:
  // The reach of a grab, in image pixels, whatever the zoom.
  static constexpr int grabRadius = 10;

  VDXVertexEditing();
  ~VDXVertexEditing();
  VDXVertexEditing(const VDXVertexEditing&) = delete;
  VDXVertexEditing& operator=(const VDXVertexEditing&) = delete;

  // Ends a drag under way, then grabs the item's vertex nearest to p
  // within grabRadius (none: no drag).
  void grab(ModelItem& item, const Vector<int>& p);
  // Puts the grabbed vertex at p at once; nothing without a drag.
  void drag(const Vector<int>& p);
  // Ends the drag: one step "Move item vertex" when the vertex was moved
  // somewhere else, none otherwise.
  void release();
  // Ends the drag without recording it (its item is going).
  void drop();
  bool dragging() const { return pendingMove_ != nullptr; }

  // A vertex at p on the segment within the radius (a point is appended
  // wherever p is); one step.
  static void insert(ModelItem& item, const Vector<int>& p, int radius);
  // Removes the vertex nearest to p within the radius, one step; an item
  // at its geometry's minimum keeps its vertices and a "Warning" box over
  // the parent says why.
  static void remove(ModelItem& item, const Vector<int>& p, int radius, QWidget* parent);

 private:
  std::unique_ptr<VDXMoveVertexAction> pendingMove_;
  bool pendingMoved_ = false;
};
