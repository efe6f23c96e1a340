// One step of an undo history.
#include "app/core/vdxactionlist.h"

VDXActionList::VDXActionList() = default;

VDXActionList::~VDXActionList() { destroy(); }

void VDXActionList::destroy() {
  // Resetting each pointer in turn deletes the actions in recording order before the list is
  // emptied.
  for (auto& action : actions_) action.reset();
  actions_.clear();
}

void VDXActionList::apply() {
  for (auto& action : actions_) action->apply();
}

void VDXActionList::revert() {
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) (*it)->revert();
}
