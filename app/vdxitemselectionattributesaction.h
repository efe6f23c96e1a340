// VDXItemSelectionAttributesAction: gives the selected part of an item new
// display attributes of its own (the item dialog).
#pragma once

#include <memory>

#include "app/vdxitemaction.h"
#include "stack/modelitemproperties.h"

class VDXItemAttributesAction;
class VDXItemCreationAction;
class VDXRemoveSelectionAction;

// A contour or line changes as a whole. A point set whose selection is not
// complete is split first: its unselected points become a new item of the
// same model and section with the item's former attributes, and the item
// keeps only its selected points; then the item takes the new attributes.
// The sub-actions are built at the first apply and replayed afterwards, so
// a redo restores the same split-off item. Revert takes them back in the
// reverse order: the attributes, then the points, then the split-off item.
class VDXItemSelectionAttributesAction : public VDXItemAction {
 public:
  // New attributes all undefined.
  explicit VDXItemSelectionAttributesAction(ModelItem& item);
  ~VDXItemSelectionAttributesAction() override;

  void setProperties(const ModelItemProperties& p) { newProperties_ = p; }

  void apply() override;
  void revert() override;

 private:
  ModelItemProperties newProperties_;
  std::unique_ptr<VDXItemAttributesAction> attributesAction_;
  std::unique_ptr<VDXItemCreationAction> creationAction_;
  std::unique_ptr<VDXRemoveSelectionAction> removalAction_;
  bool firstApplication_;
};
