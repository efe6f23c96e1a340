// VDXItemCreationAction: puts a new item into its model and section.
#pragma once

#include "app/vdxitemaction.h"

// The editor builds the item with its model and section set (setModel,
// setSlice) but in neither list, and hands it to the action, which owns it
// whenever it is out of the data model: before its first apply and while
// reverted. Apply enters the item into both lists and posts a
// VDXModelItemCreateEvent; revert takes it out and posts a
// VDXModelItemDeleteEvent. A reapplied item goes back to the places it
// held in both lists.
class VDXItemCreationAction : public VDXItemAction {
 public:
  explicit VDXItemCreationAction(ModelItem& item);
  // Deletes the item when it is out of the data model.
  ~VDXItemCreationAction() override;

  void apply() override;
  void revert() override;
  // "Item creation".
  QString description(bool) const override;

 private:
  bool inModel_;
  int modelPlace_;
  int slicePlace_;
};
