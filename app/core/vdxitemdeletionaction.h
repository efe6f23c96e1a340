// VDXItemDeletionAction: takes an item out of its model and section.
#pragma once

#include "app/core/vdxitemaction.h"

// Apply takes the item out of both lists and posts a
// VDXModelItemDeleteEvent; revert puts it back at the places it held and
// posts a VDXModelItemCreateEvent. While applied the action owns the item
// (nobody else does) and deletes it when destroyed; an action never applied
// owns nothing.
class VDXItemDeletionAction : public VDXItemAction {
 public:
  explicit VDXItemDeletionAction(ModelItem& item);
  ~VDXItemDeletionAction() override;

  // Another deletion of the same item.
  bool operator==(const VDXAction& a) const override;
  void apply() override;
  void revert() override;
  // "Item deletion".
  QString description(bool) const override;

 private:
  bool inModel_;
  int modelPlace_;
  int slicePlace_;
};
