// Undoable insertion and removal of a section.
#include "app/core/vdxsliceinsertiondeletionaction.h"

#include <typeinfo>

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// The action holds the new section in owned_ until the first insertion passes it to the stack.
VDXSliceInsertionDeletionAction::VDXSliceInsertionDeletionAction(std::unique_ptr<StackSlice> slice)
    : VDXSliceAction(*slice), insertionMode_(true), position_(0), owned_(std::move(slice)) {}

// No ownership is taken here. owned_ stays empty, so insertSlice wraps the section itself in a new
// unique_ptr and hands that to the stack.
VDXSliceInsertionDeletionAction::VDXSliceInsertionDeletionAction(StackSlice& slice)
    : VDXSliceAction(slice), insertionMode_(true), position_(0) {}

VDXSliceInsertionDeletionAction::~VDXSliceInsertionDeletionAction() = default;

VDXStack& VDXSliceInsertionDeletionAction::stack() const {
  auto* const stack = dynamic_cast<VDXStack*>(getSlice().getStack());
  // Throwing here, before anything is touched, leaves the stack unchanged when its type is wrong.
  if (stack == nullptr) throw std::bad_cast();
  return *stack;
}

void VDXSliceInsertionDeletionAction::insertSlice() {
  VDXStack& target = stack();
  StackSlice& slice = getSlice();
  // Ownership moves to the stack: the pointer the action holds when it has one, otherwise the
  // section itself.
  target.addSlice(owned_ ? std::move(owned_) : std::unique_ptr<StackSlice>(&slice), position_);
  // No recorded places means the section has never been removed, so each item simply attaches to
  // its model.
  if (modelPlaces_.empty()) {
    for (int k = 0; k < slice.getNumItems(); ++k) slice.getItem(k)->attachToModel();
  } else {
    // Items go back from last to first because removeSlice took them first to last. Example: model
    // list [x,y,a,b] gives a place 2, then b place 2 in [x,y,b]. Putting b at 2, then a at 2,
    // gives [x,y,a,b] again.
    for (int k = slice.getNumItems() - 1; k >= 0; --k) {
      ModelItem& item = *slice.getItem(k);
      if (item.getModel() != nullptr) detail::putItem(*item.getModel(), item, modelPlaces_[k]);
    }
    modelPlaces_.clear();
  }
  if (nextRelativePosition_) {
    // With this section back at position_, the next one is at position_ + 1. It regains the
    // relative position saved when a deletion removed this section.
    target.getSlice(position_ + 1)->setRelativePosition(*nextRelativePosition_);
    nextRelativePosition_.reset();
  }
  target.updateReconstruction();
}

void VDXSliceInsertionDeletionAction::removeSlice() {
  VDXStack& target = stack();
  StackSlice& slice = getSlice();
  // The section at position_ must be this action's own.
  Q_ASSERT(target.getSlice(position_) == &slice);
  modelPlaces_.clear();
  for (int k = 0; k < slice.getNumItems(); ++k) {
    ModelItem& item = *slice.getItem(k);
    // The place of each item in its model's list is recorded in item order, with -1 for an item
    // without a model.
    modelPlaces_.push_back(item.getModel() ? detail::takeItem(*item.getModel(), item) : -1);
  }
  const int n = target.getNumSlices();
  std::optional<float> next;
  // The next section's relative position is saved only when the removed one is neither the first
  // nor the last and the next one uses a relative position.
  if (0 < position_ && position_ < n - 1 && target.getSlice(position_ + 1)->useRelativePosition())
    next = target.getSlice(position_ + 1)->getRelativePosition();
  // The stack hands the section back, and the action owns it while it is out.
  owned_ = target.removeSlice(position_);
  // Undoing an insertion gives the next section back the relative position
  // it kept while the section was in: the one the removal gives it keeps
  // the depth it had below the inserted section.
  if (insertionMode_ && next)
    target.getSlice(position_)->setRelativePosition(*next);
  else
    nextRelativePosition_ = next;
  target.updateReconstruction();
}

void VDXSliceInsertionDeletionAction::apply() {
  VDXAction::apply();
  if (insertionMode_)
    insertSlice();
  else
    removeSlice();
  // Clients hear of the action only after the stack and its maps are updated.
  VDXEventServer::notifyAction(*this);
}

void VDXSliceInsertionDeletionAction::revert() {
  VDXAction::revert();
  if (insertionMode_)
    removeSlice();
  else
    insertSlice();
  VDXEventServer::notifyAction(*this);
}

QString VDXSliceInsertionDeletionAction::description(bool) const {
  return insertionMode_ ? QStringLiteral("Insert slice") : QStringLiteral("Delete slice");
}
