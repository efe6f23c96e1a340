// Undoable removal of a model.
#include "app/vdxmodeldeletionaction.h"

#include "app/vdxactionsupport.h"
#include "app/vdxmodelevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"

VDXModelDeletionAction::VDXModelDeletionAction(Stack& stack, Model& model)
    : VDXModelAction(stack, model) {}

VDXModelDeletionAction::~VDXModelDeletionAction() = default;

void VDXModelDeletionAction::apply() {
  VDXAction::apply();
  Model& model = getModel();
  detail::post<VDXModelDeleteEvent>(model);
  // The items leave their sections here, one by one, so that revert knows
  // their places; the stack then finds them gone.
  slicePlaces_.clear();
  for (int k = 0; k < model.getNumItems(); ++k) {
    ModelItem& item = *model.getItem(k);
    slicePlaces_.push_back(item.getSlice() ? detail::takeItem(*item.getSlice(), item) : -1);
  }
  removed_ = getStack().removeModel(model);
}

void VDXModelDeletionAction::revert() {
  VDXAction::revert();
  Model& model = getStack().addModel(std::move(removed_));
  // addModel appended the items to their sections; move each back to its
  // place, last taken first.
  for (int k = model.getNumItems() - 1; k >= 0; --k) {
    ModelItem& item = *model.getItem(k);
    if (item.getSlice() == nullptr) continue;
    item.getSlice()->removeItem(item);
    detail::putItem(*item.getSlice(), item, slicePlaces_[k]);
  }
  detail::post<VDXModelCreateEvent>(model);
}
