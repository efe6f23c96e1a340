// VDXItemSelectionAttributesAction: gives the selected part of an item new
// display attributes of its own (the item dialog).
#pragma once

#include <memory>

#include "app/core/vdxitemaction.h"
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
//
// Whenever the attributes of a point set are given or taken back, the
// point set is wholly selected first: it then holds exactly the points that
// were selected when the attributes were first given, whereas its
// selection may have changed since without undo (the selection tool
// records nothing), and the attributes action refuses a partly selected
// point set, which would leave the step impossible to undo or redo.
class VDXItemSelectionAttributesAction : public VDXItemAction {
 public:
  // New attributes all undefined.
  explicit VDXItemSelectionAttributesAction(ModelItem& item);
  ~VDXItemSelectionAttributesAction() override;

  void setProperties(const ModelItemProperties& p) { newProperties_ = p; }

  void apply() override;
  void revert() override;

 private:
  // Selects every vertex of a point set (a contour changes as a whole).
  void selectWholePointSet();

  ModelItemProperties newProperties_;
  std::unique_ptr<VDXItemAttributesAction> attributesAction_;
  std::unique_ptr<VDXItemCreationAction> creationAction_;
  std::unique_ptr<VDXRemoveSelectionAction> removalAction_;
  bool firstApplication_;
};
