// VDXItemAction: the base of the undoable edits of one model item.
#pragma once

#include "app/core/vdxaction.h"

class ModelItem;

// The item is not owned (except where a subclass says so).
class VDXItemAction : public VDXAction {
 public:
  explicit VDXItemAction(ModelItem& item) : item_(&item) {}

  ModelItem& getItem() const { return *item_; }

 private:
  ModelItem* item_;
};
