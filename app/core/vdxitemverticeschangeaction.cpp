// Undoable replacement of a vertex list.
#include "app/core/vdxitemverticeschangeaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/modelitem.h"

VDXItemVerticesChangeAction::VDXItemVerticesChangeAction(ModelItem& item) : VDXItemAction(item) {}

void VDXItemVerticesChangeAction::setVertices(const Vertices<int>& v) {
  vertices_ = detail::detachedCopy(v);
}

void VDXItemVerticesChangeAction::swap() {
  // The item's list is copied before being replaced, so the swap runs both ways. After apply
  // vertices_ holds the old list, and after revert the new one again.
  Vertices<int> former = detail::detachedCopy(getItem().getVertices());
  getItem().setVertices(vertices_);
  // The selection becomes the whole new list whatever it was before; revert does not restore the
  // former selection.
  getItem().getSelection().set(true);
  vertices_ = former;
  detail::post<VDXModelItemVertexEvent>(getItem());
}

void VDXItemVerticesChangeAction::apply() {
  VDXAction::apply();
  swap();
}

void VDXItemVerticesChangeAction::revert() {
  VDXAction::revert();
  swap();
}
