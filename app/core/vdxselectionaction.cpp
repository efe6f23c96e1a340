// Undoable change of a selection.
#include "app/core/vdxselectionaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/modelitem.h"

// The old selection is captured here, so build the action before the selection changes. Without
// setSelection, apply installs an empty selection.
VDXSelectionAction::VDXSelectionAction(ModelItem& item)
    : VDXItemAction(item), oldSelection_(item.getSelection()) {}

void VDXSelectionAction::apply() {
  VDXAction::apply();
  // newSelection_ itself is left untouched, so each redo installs the same selection again.
  getItem().getSelection() = newSelection_;
  detail::post<VDXModelItemSelectEvent>(getItem());
}

void VDXSelectionAction::revert() {
  VDXAction::revert();
  getItem().getSelection() = oldSelection_;
  detail::post<VDXModelItemSelectEvent>(getItem());
}

QString VDXSelectionAction::description(bool) const { return QStringLiteral("Item selection"); }
