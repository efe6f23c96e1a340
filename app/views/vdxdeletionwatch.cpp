// The watch of what a running tool holds.
#include "app/views/vdxdeletionwatch.h"

#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstack.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// A null pointer is never listed; the search compares addresses only and never reads the object.
template <class T>
bool listed(const std::vector<const T*>& list, const T* object) {
  return object != nullptr && std::find(list.begin(), list.end(), object) != list.end();
}

// Holding the same object twice keeps one entry, so release() is the only way to stop watching it.
template <class T>
void listOnce(std::vector<const T*>& list, const T& object) {
  if (!listed(list, &object)) list.push_back(&object);
}

}  // namespace

// abandon may be empty; fire() then only releases.
VDXDeletionWatch::VDXDeletionWatch(std::function<void()> abandon) : abandon_(std::move(abandon)) {}

VDXDeletionWatch::~VDXDeletionWatch() = default;

void VDXDeletionWatch::hold(const Model& model) { listOnce(models_, model); }
void VDXDeletionWatch::hold(const ModelItem& item) { listOnce(items_, item); }
void VDXDeletionWatch::hold(const StackSlice& slice) { listOnce(slices_, slice); }

// The callback is kept, so the watch can hold new objects and fire again.
void VDXDeletionWatch::release() {
  models_.clear();
  items_.clear();
  slices_.clear();
}

bool VDXDeletionWatch::holdsAnything() const {
  return !models_.empty() || !items_.empty() || !slices_.empty();
}

// A model counts as held when listed itself or as the model of any held item.
bool VDXDeletionWatch::holdsModel(const Model* model) const {
  return listed(models_, model) ||
         std::any_of(items_.begin(), items_.end(),
                     [model](const ModelItem* item) { return item->getModel() == model; });
}

// A section counts as held when listed itself or as the section of any held item.
bool VDXDeletionWatch::holdsSlice(const StackSlice* slice) const {
  return listed(slices_, slice) ||
         std::any_of(items_.begin(), items_.end(),
                     [slice](const ModelItem* item) { return item->getSlice() == slice; });
}

void VDXDeletionWatch::fire() {
  // Released first: ending the tool may post further deletions.
  release();
  // The callback runs through runDeferred after the lists are emptied, so holdsAnything() is
  // already false when it does.
  VDXGuiGuard::runDeferred([this] {
    if (abandon_) abandon_();
  });
}

void VDXDeletionWatch::stackCloseEvent(VDXStackCloseEvent& event) {
  const VDXStack& stack = event.getStack();
  // A null section, as for an item outside any section, never counts as inside the closing stack.
  const auto inStack = [&stack](const StackSlice* slice) {
    return slice != nullptr && slice->getStack() == &stack;
  };
  // Held when any listed model is one of the stack's models, any listed section belongs to the
  // stack, or any item has its section or its model there.
  const bool held =
      std::any_of(models_.begin(), models_.end(),
                  [&stack](const Model* model) { return stack.findModel(*model) >= 0; }) ||
      std::any_of(slices_.begin(), slices_.end(), inStack) ||
      std::any_of(items_.begin(), items_.end(), [&](const ModelItem* item) {
        return inStack(item->getSlice()) ||
               (item->getModel() != nullptr && stack.findModel(*item->getModel()) >= 0);
      });
  if (held) fire();
}

void VDXDeletionWatch::modelDeleteEvent(VDXModelDeleteEvent& event) {
  // Fires for a held model and for the model of any held item.
  if (holdsModel(&event.getModel())) fire();
}

void VDXDeletionWatch::modelItemDeleteEvent(VDXModelItemDeleteEvent& event) {
  // The cast makes the argument const, matching the list's element type so that listed's template
  // parameter deduces as ModelItem; only items held directly fire, not the other items of a held
  // model.
  if (listed(items_, static_cast<const ModelItem*>(&event.getItem()))) fire();
}

void VDXDeletionWatch::processSliceInsertionDeletionAction(
    VDXSliceInsertionDeletionAction& action) {
  // Any insertion or deletion action on a held section fires, whichever way it goes, apply or
  // revert.
  if (holdsSlice(&action.getSlice())) fire();
}
