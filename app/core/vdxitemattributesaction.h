// VDXItemAttributesAction: gives an item new display attributes of its own.
#pragma once

#include "app/core/vdxitemaction.h"
#include "stack/modelitemproperties.h"

// Apply sets the new attributes, revert the item's own attributes as they
// were when the action was built; both post a VDXModelItemAttributeEvent.
// The attributes of a point set change for whole items only: a point set
// whose selection is not complete is refused, before anything changes, with
// ProgramError "Unexpected incomplete item selection" (VDXItemSelection-
// AttributesAction splits off the unselected points first).
class VDXItemAttributesAction : public VDXItemAction {
 public:
  // Copies the item's own attributes; new attributes all undefined.
  explicit VDXItemAttributesAction(ModelItem& item);

  void setProperties(const ModelItemProperties& p) { newProperties_ = p; }

  void apply() override;
  void revert() override;

 private:
  void check(const char* where) const;

  ModelItemProperties oldProperties_;
  ModelItemProperties newProperties_;
};
