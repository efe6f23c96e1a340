// Undoable insertion of one vertex.
#include "app/core/vdxinsertvertexaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/modelitem.h"

VDXInsertVertexAction::VDXInsertVertexAction(ModelItem& item)
    : VDXItemAction(item), index_(0), point_{0, 0} {}

// The vertex is inserted at index_, selected, and a vertex event is posted; revert() removes the
// vertex at that same index, so index_ must not change between the two calls.
void VDXInsertVertexAction::apply() {
  VDXAction::apply();
  getItem().insertVertex(static_cast<int>(index_), point_);
  detail::selectInserted(getItem(), static_cast<int>(index_));
  detail::post<VDXModelItemVertexEvent>(getItem());
}

void VDXInsertVertexAction::revert() {
  VDXAction::revert();
  getItem().removeVertex(static_cast<int>(index_));
  detail::post<VDXModelItemVertexEvent>(getItem());
}
