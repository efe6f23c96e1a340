// Undoable attributes of a selection.
#include "app/core/vdxitemselectionattributesaction.h"

#include "app/core/vdxitemattributesaction.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxremoveselectionaction.h"
#include "stack/modelitem.h"

// firstApplication_ marks that the sub-actions are still to be built.
VDXItemSelectionAttributesAction::VDXItemSelectionAttributesAction(ModelItem& item)
    : VDXItemAction(item), firstApplication_(true) {}

VDXItemSelectionAttributesAction::~VDXItemSelectionAttributesAction() = default;

void VDXItemSelectionAttributesAction::apply() {
  VDXAction::apply();
  ModelItem& item = getItem();
  // The split is decided only on the first apply. Later applies replay whatever was built then,
  // even if the item or its selection has changed.
  if (firstApplication_ && !item.isConnected() && !item.getSelection().isComplete()) {
    auto split = std::make_unique<ModelItem>();
    split->setModel(*item.getModel());
    split->setSlice(*item.getSlice());
    split->setVertices(item.unselectedVertices());
    split->setProperties(item.getProperties());
    creationAction_ = std::make_unique<VDXItemCreationAction>(*split);
    // release hands the new item to the creation action, which applies it just below and deletes
    // it whenever it ends reverted.
    static_cast<void>(split.release());
    removalAction_ = std::make_unique<VDXRemoveSelectionAction>(item);
    removalAction_->setReverseMode();
  }
  // The new item with the unselected points enters the model and section before the removal action
  // runs on the item.
  if (creationAction_) {
    creationAction_->apply();
    removalAction_->apply();
  }
  if (firstApplication_) {
    // Built after the split, the attributes action copies the item's attributes at that moment as
    // the ones its revert restores.
    attributesAction_ = std::make_unique<VDXItemAttributesAction>(item);
    attributesAction_->setProperties(newProperties_);
  }
  selectWholePointSet();
  attributesAction_->apply();
  firstApplication_ = false;
}

void VDXItemSelectionAttributesAction::selectWholePointSet() {
  ModelItem& item = getItem();
  if (!item.isConnected()) item.getSelection().set(true);
}

void VDXItemSelectionAttributesAction::revert() {
  VDXAction::revert();
  // The attributes go first: with the points back, a partly selected point
  // set would refuse them.
  if (attributesAction_) {
    selectWholePointSet();
    attributesAction_->revert();
  }
  if (creationAction_) {
    removalAction_->revert();
    // Once reverted, the split-off item is out of both lists and belongs to creationAction_, which
    // deletes it when destroyed.
    creationAction_->revert();
  }
}
