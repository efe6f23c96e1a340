// Undoable conversion of a selection to another model.
#include "app/core/vdxitemselectionconversionaction.h"

#include "app/core/vdxitemappendpointsaction.h"
#include "app/core/vdxitemconversionaction.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxremoveselectionaction.h"
#include "app/core/vdxshowntext.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// target_ stays null unless a point set finds a matching item at the first apply.
VDXItemSelectionConversionAction::VDXItemSelectionConversionAction(ModelItem& item)
    : VDXItemAction(item), destination_(nullptr), target_(nullptr), firstApplication_(true) {}

VDXItemSelectionConversionAction::~VDXItemSelectionConversionAction() = default;

ModelItem* VDXItemSelectionConversionAction::findTarget() const {
  StackSlice& slice = *getItem().getSlice();
  // The first match wins. The item itself can match if it already belongs to the destination with
  // those attributes.
  for (int i = 0; i < slice.getNumItems(); ++i) {
    ModelItem* candidate = slice.getItem(i);
    // The item's own attributes must equal the destination's default item attributes, so an item
    // of the destination given other attributes is passed over.
    if (candidate->getModel() == destination_ &&
        candidate->getProperties() == destination_->getItemProperties())
      return candidate;
  }
  return nullptr;
}

void VDXItemSelectionConversionAction::buildForPoints() {
  ModelItem& item = getItem();
  // complete is read before any sub-action runs. It decides between taking the whole item and
  // taking only its selected points.
  const bool complete = item.getSelection().isComplete();
  target_ = findTarget();
  if (target_ != nullptr) {
    appendAction_ = std::make_unique<VDXItemAppendPointsAction>(*target_);
    if (complete) {
      appendAction_->setVertices(item.getVertices());
      // With every point going to the target, the emptied item is deleted rather than having its
      // points removed.
      removalAction_ = std::make_unique<VDXItemDeletionAction>(item);
    } else {
      appendAction_->setVertices(item.selectedVertices());
      removalAction_ = std::make_unique<VDXRemoveSelectionAction>(item);
    }
  } else if (!complete) {
    // Without a target and with only some points selected, a new item of the destination on the
    // same section receives the selected points. No attributes are set on it here.
    auto selected = std::make_unique<ModelItem>();
    selected->setModel(*destination_);
    selected->setSlice(*item.getSlice());
    selected->setVertices(item.selectedVertices());
    creationAction_ = std::make_unique<VDXItemCreationAction>(*selected);
    // Ownership passes to the creation action, which deletes the item whenever it ends reverted.
    static_cast<void>(selected.release());
    removalAction_ = std::make_unique<VDXRemoveSelectionAction>(item);
  } else {
    // With no target and every point selected, the item itself moves, as a contour or line does.
    conversionAction_ = std::make_unique<VDXItemConversionAction>(item);
    conversionAction_->setModel(*destination_);
  }
}

void VDXItemSelectionConversionAction::apply() {
  VDXAction::apply();
  if (destination_ == nullptr) return;
  if (firstApplication_) {
    // The choice is made once; later applies replay the same sub-actions whatever the item's
    // selection has become.
    if (getItem().isConnected()) {
      conversionAction_ = std::make_unique<VDXItemConversionAction>(getItem());
      conversionAction_->setModel(*destination_);
    } else {
      buildForPoints();
    }
    firstApplication_ = false;
  }
  if (conversionAction_) {
    conversionAction_->apply();
    return;
  }
  // The points reach the destination before they leave the item. For example, with 10 points, 4
  // selected and a target, 4 are appended to the target and removed from the item, which keeps 6.
  if (appendAction_)
    appendAction_->apply();
  else
    creationAction_->apply();
  removalAction_->apply();
}

void VDXItemSelectionConversionAction::revert() {
  VDXAction::revert();
  if (destination_ == nullptr) return;
  if (conversionAction_) {
    conversionAction_->revert();
    return;
  }
  // Revert undoes the addition to the destination, then gives the item back its points or puts the
  // deleted item back.
  if (appendAction_)
    appendAction_->revert();
  else if (creationAction_)
    creationAction_->revert();
  if (removalAction_) removalAction_->revert();
}

QString VDXItemSelectionConversionAction::description(bool) const {
  if (destination_ == nullptr) return QStringLiteral("<Invalid item selection conversion action>");
  return QStringLiteral("Conversion to: ") + VDXShownText::name(destination_->getName());
}
