// VDXSelectionAction: changes the vertex selection of an item.
#pragma once

#include "app/core/vdxitemaction.h"
#include "stack/modelitemselection.h"

// Apply gives the item a copy of the new selection, revert a copy of the
// selection it had when the action was built; both post a
// VDXModelItemSelectEvent. The selection tool applies and deletes these
// without recording them; the model filter records one before the removal
// it prepares.
class VDXSelectionAction : public VDXItemAction {
 public:
  // Copies the item's selection; the new selection is empty.
  explicit VDXSelectionAction(ModelItem& item);

  void setSelection(const ModelItemSelection& s) { newSelection_ = s; }

  void apply() override;
  void revert() override;
  // "Item selection".
  QString description(bool) const override;

 private:
  ModelItemSelection oldSelection_;
  ModelItemSelection newSelection_;
};
