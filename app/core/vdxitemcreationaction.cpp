// Undoable creation of an item.
#include "app/core/vdxitemcreationaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// Places of -1 make the first apply append the item to both the model's and the section's lists.
VDXItemCreationAction::VDXItemCreationAction(ModelItem& item)
    : VDXItemAction(item), modelPlace_(-1), slicePlace_(-1) {}

VDXItemCreationAction::~VDXItemCreationAction() {
  // After a revert the item is in neither list, so the action deletes it. An applied item stays
  // with its model and section.
  if (reverted()) delete &getItem();
}

void VDXItemCreationAction::apply() {
  VDXAction::apply();
  ModelItem& item = getItem();
  detail::putItem(*item.getModel(), item, modelPlace_);
  detail::putItem(*item.getSlice(), item, slicePlace_);
  detail::post<VDXModelItemCreateEvent>(item);
}

void VDXItemCreationAction::revert() {
  VDXAction::revert();
  ModelItem& item = getItem();
  // The section is left first and the model second, the reverse of apply. Both places are kept so
  // the next apply restores them.
  slicePlace_ = detail::takeItem(*item.getSlice(), item);
  modelPlace_ = detail::takeItem(*item.getModel(), item);
  detail::post<VDXModelItemDeleteEvent>(item);
}

QString VDXItemCreationAction::description(bool) const { return QStringLiteral("Item creation"); }
