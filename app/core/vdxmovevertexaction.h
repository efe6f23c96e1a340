// VDXMoveVertexAction: moves one vertex of an item (the vertex edition
// tool's move mode).
#pragma once

#include "app/core/vdxitemaction.h"
#include "numex/numexvector.h"

// Built when a drag starts (setIndex remembers where the vertex was),
// applied again after each setPoint of the drag, and recorded when the
// drag ends unless isNull() (the vertex is back where it was). Apply moves
// the vertex to the new point, revert to the old one; both post a
// VDXModelItemVertexEvent. The index must be below the vertex count.
class VDXMoveVertexAction : public VDXItemAction {
 public:
  // Index 0, old and new point (0, 0).
  explicit VDXMoveVertexAction(ModelItem& item);

  // The vertex to move; remembers a copy of it as it is now.
  void setIndex(unsigned int i);
  // Where it goes: a copy of p.
  void setPoint(const Vector<int>& p) { newPoint_ = p; }

  // The new point equals the old one (same size, equal components).
  bool isNull() const override;
  void apply() override;
  void revert() override;
  // "Move item vertex".
  QString description(bool) const override;

 private:
  unsigned int index_;
  Vector<int> oldPoint_;
  Vector<int> newPoint_;
};
