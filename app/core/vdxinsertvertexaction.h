// VDXInsertVertexAction: inserts one vertex into an item (the vertex
// edition tool's insert mode).
#pragma once

#include "app/core/vdxitemaction.h"
#include "numex/numexvector.h"

// Apply inserts the point at the index and selects every vertex of a
// contour or line (so the contour being edited shows whole), or only the
// new point of a point set; revert removes it (the former selection is not
// restored). Both post a VDXModelItemVertexEvent. The index may be at most
// the item's vertex count; it is not checked.
class VDXInsertVertexAction : public VDXItemAction {
 public:
  // Index 0, point (0, 0).
  explicit VDXInsertVertexAction(ModelItem& item);

  // The place the new vertex takes.
  void setIndex(unsigned int i) { index_ = i; }
  // The new vertex: a copy of p, in pixels of the item's section.
  void setPoint(const Vector<int>& p) { point_ = p; }

  void apply() override;
  void revert() override;

 private:
  unsigned int index_;
  Vector<int> point_;
};
