// VDXItemCreationAction: puts a new item into its model and section.
#pragma once

#include "app/core/vdxitemaction.h"

// The editor builds the item with its model and section set (setModel,
// setSlice) but in neither list, and applies the action at once; the
// action owns the item while it is reverted (out of the data model again).
// Apply enters the item into both lists and posts a
// VDXModelItemCreateEvent; revert takes it out and posts a
// VDXModelItemDeleteEvent. A reapplied item goes back to the places it
// held in both lists.
class VDXItemCreationAction : public VDXItemAction {
 public:
  explicit VDXItemCreationAction(ModelItem& item);
  // Deletes the item when reverted.
  ~VDXItemCreationAction() override;

  void apply() override;
  void revert() override;
  // "Item creation".
  QString description(bool) const override;

 private:
  int modelPlace_;
  int slicePlace_;
};
