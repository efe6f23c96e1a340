// VDXRemoveVertexAction: removes one vertex of an item (the vertex edition
// tool's delete mode).
#pragma once

#include "app/core/vdxitemaction.h"
#include "numex/numexvector.h"

// Apply removes the vertex at the index; revert puts the remembered point
// back there and selects as an insertion does (the whole contour or line,
// or the point alone with the other flags kept). Both post a
// VDXModelItemVertexEvent. The index must be below the vertex count.
class VDXRemoveVertexAction : public VDXItemAction {
 public:
  // Index 0, no point.
  explicit VDXRemoveVertexAction(ModelItem& item);

  // The vertex to remove; remembers a copy of it as it is now.
  void setIndex(unsigned int i);

  void apply() override;
  void revert() override;

 private:
  unsigned int index_;
  Vector<int> point_;
};
