// Undoable deletion of an item.
#include "app/core/vdxitemdeletionaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// inModel_ starts true, so the destructor deletes nothing unless apply has run without a later
// revert.
VDXItemDeletionAction::VDXItemDeletionAction(ModelItem& item)
    : VDXItemAction(item), inModel_(true), modelPlace_(-1), slicePlace_(-1) {}

VDXItemDeletionAction::~VDXItemDeletionAction() {
  if (!inModel_) delete &getItem();
}

bool VDXItemDeletionAction::operator==(const VDXAction& a) const {
  const auto* other = dynamic_cast<const VDXItemDeletionAction*>(&a);
  // Equality compares only the item's address. Two deletions of the same item are equal whatever
  // their state, and an action of another type never is.
  return other != nullptr && &other->getItem() == &getItem();
}

void VDXItemDeletionAction::apply() {
  VDXAction::apply();
  ModelItem& item = getItem();
  // Apply leaves the model first and the section second, and revert enters section then model.
  // Each put-back therefore finds its list as it was when the item was taken.
  modelPlace_ = detail::takeItem(*item.getModel(), item);
  slicePlace_ = detail::takeItem(*item.getSlice(), item);
  // The flag is set only after both lists have released the item and is cleared again in revert.
  // The destructor decides ownership from it alone.
  inModel_ = false;
  detail::post<VDXModelItemDeleteEvent>(item);
}

void VDXItemDeletionAction::revert() {
  VDXAction::revert();
  ModelItem& item = getItem();
  detail::putItem(*item.getSlice(), item, slicePlace_);
  detail::putItem(*item.getModel(), item, modelPlace_);
  inModel_ = true;
  detail::post<VDXModelItemCreateEvent>(item);
}

QString VDXItemDeletionAction::description(bool) const { return QStringLiteral("Item deletion"); }
