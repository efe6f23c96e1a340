// Undoable change of an item's own attributes.
#include "app/core/vdxitemattributesaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "foundation/programerror.h"
#include "stack/modelitem.h"

// The attributes to restore are copied here, so the action must be built before the item's
// attributes change.
VDXItemAttributesAction::VDXItemAttributesAction(ModelItem& item)
    : VDXItemAction(item), oldProperties_(item.getProperties()) {}

// where names the calling method in the ProgramError. Only an unconnected item is tested; a
// connected one passes with any selection.
void VDXItemAttributesAction::check(const char* where) const {
  const ModelItem& item = getItem();
  if (!item.isConnected() && !item.getSelection().isComplete())
    throwError<ProgramError>(where, "Unexpected incomplete item selection");
}

void VDXItemAttributesAction::apply() {
  VDXAction::apply();
  check("void VDXItemAttributesAction::apply()");
  // Neither stored set is ever updated. Repeated undo and redo therefore always switch between the
  // same two: newProperties_ from setProperties and oldProperties_ from construction.
  getItem().setProperties(newProperties_);
  detail::post<VDXModelItemAttributeEvent>(getItem());
}

void VDXItemAttributesAction::revert() {
  VDXAction::revert();
  check("void VDXItemAttributesAction::revert()");
  getItem().setProperties(oldProperties_);
  detail::post<VDXModelItemAttributeEvent>(getItem());
}
