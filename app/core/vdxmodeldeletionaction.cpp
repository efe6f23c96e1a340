// Undoable removal of a model.
#include "app/core/vdxmodeldeletionaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"

VDXModelDeletionAction::VDXModelDeletionAction(Stack& stack, Model& model)
    : VDXModelAction(stack, model) {}

VDXModelDeletionAction::~VDXModelDeletionAction() = default;

namespace {

// Takes the model's items out of their sections' lists, one by one, and
// returns the place each held (-1 for an item on no section), in the
// model's item order.
std::vector<int> takeFromSlices(Model& model) {
  std::vector<int> places;
  for (int k = 0; k < model.getNumItems(); ++k) {
    ModelItem& item = *model.getItem(k);
    places.push_back(item.getSlice() ? detail::takeItem(*item.getSlice(), item) : -1);
  }
  return places;
}

// After addModel appended the model's items to their sections, moves each
// back to the place takeFromSlices found, last taken first.
void putBackInSlices(Model& model, const std::vector<int>& places) {
  for (int k = model.getNumItems() - 1; k >= 0; --k) {
    ModelItem& item = *model.getItem(k);
    if (item.getSlice() == nullptr) continue;
    item.getSlice()->removeItem(item);
    detail::putItem(*item.getSlice(), item, places[k]);
  }
}

}  // namespace

void VDXModelDeletionAction::apply() {
  VDXAction::apply();
  Model& model = getModel();
  detail::post<VDXModelDeleteEvent>(model);
  place_ = getStack().findModel(model);
  // The items leave their sections here, one by one, so that revert knows
  // their places; the stack then finds them gone.
  slicePlaces_ = takeFromSlices(model);
  removed_ = getStack().removeModel(model);
}

void VDXModelDeletionAction::revert() {
  VDXAction::revert();
  Stack& stack = getStack();
  Model& model = stack.addModel(std::move(removed_));
  putBackInSlices(model, slicePlaces_);
  // The stack only appends models: the ones that were behind this one go
  // to the end again, in their order, their items keeping their places.
  for (int behind = stack.getNumModels() - 1 - place_; place_ >= 0 && behind > 0; --behind) {
    Model& next = *stack.getModel(place_);
    const std::vector<int> places = takeFromSlices(next);
    putBackInSlices(stack.addModel(stack.removeModel(next)), places);
  }
  detail::post<VDXModelCreateEvent>(model);
}
