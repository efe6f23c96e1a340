// Undoable move of one vertex.
#include "app/core/vdxmovevertexaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/modelitem.h"

VDXMoveVertexAction::VDXMoveVertexAction(ModelItem& item)
    : VDXItemAction(item), index_(0), oldPoint_{0, 0}, newPoint_{0, 0} {}

// Reading the old point here captures the vertex before any apply has moved it, so that revert can
// put it back; setIndex has to come before the first apply of a drag.
void VDXMoveVertexAction::setIndex(unsigned int i) {
  index_ = i;
  oldPoint_ = getItem().getVertices()[static_cast<int>(i)];
}

bool VDXMoveVertexAction::isNull() const { return oldPoint_ == newPoint_; }

void VDXMoveVertexAction::apply() {
  VDXAction::apply();
  // The base bookkeeping runs first, then the item moves and a VDXModelItemVertexEvent is posted
  // for listeners.
  getItem().moveVertex(static_cast<int>(index_), newPoint_);
  detail::post<VDXModelItemVertexEvent>(getItem());
}

void VDXMoveVertexAction::revert() {
  VDXAction::revert();
  // This mirrors apply, with the old point in place of the new one.
  getItem().moveVertex(static_cast<int>(index_), oldPoint_);
  detail::post<VDXModelItemVertexEvent>(getItem());
}

QString VDXMoveVertexAction::description(bool) const { return QStringLiteral("Move item vertex"); }
