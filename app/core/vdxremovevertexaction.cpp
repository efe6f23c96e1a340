// Undoable removal of one vertex.
#include "app/core/vdxremovevertexaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/modelitem.h"

VDXRemoveVertexAction::VDXRemoveVertexAction(ModelItem& item) : VDXItemAction(item), index_(0) {}

// Call this before apply: the point is read now, while the vertex is still in the item. The index
// must be below the current vertex count.
void VDXRemoveVertexAction::setIndex(unsigned int i) {
  index_ = i;
  point_ = getItem().getVertices()[static_cast<int>(i)];
}

void VDXRemoveVertexAction::apply() {
  VDXAction::apply();
  getItem().removeVertex(static_cast<int>(index_));
  detail::post<VDXModelItemVertexEvent>(getItem());
}

void VDXRemoveVertexAction::revert() {
  VDXAction::revert();
  getItem().insertVertex(static_cast<int>(index_), point_);
  // The reinserted vertex is selected the way an insertion at index_ selects.
  detail::selectInserted(getItem(), static_cast<int>(index_));
  detail::post<VDXModelItemVertexEvent>(getItem());
}
