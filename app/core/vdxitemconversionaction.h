// VDXItemConversionAction: moves an item to another model; it stays on its
// section.
#pragma once

#include "app/core/vdxitemaction.h"
#include "stack/modelitemproperties.h"

class Model;

// Without a destination the action does nothing and posts nothing. Apply
// takes the item out of its model's list and appends it to the
// destination's; revert puts it back into the model it came from, at the
// place it held, with its own attributes as they were when the action was
// built. Both post a VDXModelItemConvertEvent with the same pair (source,
// destination).
class VDXItemConversionAction : public VDXItemAction {
 public:
  // Source: the item's model now; no destination; copies the item's own
  // attributes.
  explicit VDXItemConversionAction(ModelItem& item);

  // The destination model.
  void setModel(Model& m) { destination_ = &m; }

  void apply() override;
  void revert() override;

 private:
  // Moves the item from one model's list to the other's, at a place
  // (-1 appends), and returns the place it left.
  int move(Model& from, Model& to, int place);
  void postConvert();

  Model* source_;
  Model* destination_;
  ModelItemProperties oldProperties_;
  int sourcePlace_;
  int destinationPlace_;
};
