// VDXItemVerticesChangeAction: replaces the whole vertex list of an item
// (the contour filters: smoothing, resampling, decimation, change of
// origin).
#pragma once

#include "app/core/vdxitemaction.h"
#include "geometry/vertices.h"

// Keeps one list and swaps it with the item's: apply gives the item the
// stored list and keeps the item's former one, revert swaps back. After
// either, every vertex of the item is selected, and a
// VDXModelItemVertexEvent is posted.
class VDXItemVerticesChangeAction : public VDXItemAction {
 public:
  // No vertices.
  explicit VDXItemVerticesChangeAction(ModelItem& item);

  // The list the item is to receive: a detached copy of v.
  void setVertices(const Vertices<int>& v);

  void apply() override;
  void revert() override;

 private:
  void swap();

  Vertices<int> vertices_;
};
