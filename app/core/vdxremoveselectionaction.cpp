// Undoable removal of selected vertices.
#include "app/core/vdxremoveselectionaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/modelitem.h"

// The vertices are copied detached and the selection is copied at build time. Revert always
// returns to this state, and appliedSelection_ starts empty, so the first apply decides which
// selection to remove by.
VDXRemoveSelectionAction::VDXRemoveSelectionAction(ModelItem& item)
    : VDXItemAction(item),
      oldVertices_(detail::detachedCopy(item.getVertices())),
      oldSelection_(item.getSelection()),
      reverseMode_(false) {}

void VDXRemoveSelectionAction::apply() {
  VDXAction::apply();
  ModelItem& item = getItem();
  // On first application this records the current selection. On every redo it puts that recorded
  // selection back before removing, so the same vertices go whatever the selection became in
  // between.
  if (appliedSelection_)
    item.getSelection() = *appliedSelection_;
  else
    appliedSelection_ = item.getSelection();
  if (reverseMode_)
    item.removeUnselectedVertices();
  else
    item.removeSelectedVertices();
  detail::post<VDXModelItemVertexEvent>(item);
}

void VDXRemoveSelectionAction::revert() {
  VDXAction::revert();
  // Vertices and selection both come from the construction-time copies, so reverting after any
  // number of redos lands on the same state.
  getItem().setVertices(oldVertices_);
  getItem().getSelection() = oldSelection_;
  detail::post<VDXModelItemVertexEvent>(getItem());
}

QString VDXRemoveSelectionAction::description(bool) const {
  return QStringLiteral("Remove item selection");
}
