// Undoable move of an item between models.
#include "app/core/vdxitemconversionaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"

// Both places start at -1, so the first apply appends the item to the destination's list.
VDXItemConversionAction::VDXItemConversionAction(ModelItem& item)
    : VDXItemAction(item),
      source_(item.getModel()),
      destination_(nullptr),
      oldProperties_(item.getProperties()),
      sourcePlace_(-1),
      destinationPlace_(-1) {}

int VDXItemConversionAction::move(Model& from, Model& to, int place) {
  ModelItem& item = getItem();
  // takeItem returns the place the item held in from. The caller keeps it as the place for the
  // opposite move.
  const int left = detail::takeItem(from, item);
  item.setModel(to);
  detail::putItem(to, item, place);
  return left;
}

void VDXItemConversionAction::postConvert() {
  VDXModelItemConvertEvent event(getItem());
  event.setSourceModel(*source_);
  event.setDestinationModel(*destination_);
  VDXEventServer::notifyEvent(event);
}

void VDXItemConversionAction::apply() {
  VDXAction::apply();
  if (destination_ == nullptr) return;
  // Apply records the source place. After a revert, destinationPlace_ holds the place the item
  // left in the destination, so a redo puts it back there instead of appending.
  sourcePlace_ = move(*source_, *destination_, destinationPlace_);
  postConvert();
}

void VDXItemConversionAction::revert() {
  VDXAction::revert();
  if (destination_ == nullptr) return;
  destinationPlace_ = move(*destination_, *source_, sourcePlace_);
  // Only revert restores the item's own attributes; apply leaves them as they are.
  getItem().setProperties(oldProperties_);
  postConvert();
}
