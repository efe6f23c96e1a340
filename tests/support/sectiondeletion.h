// A section deleted as the root window's "Delete slice" deletes it, for the
// tests of the windows that must follow it.
#pragma once

#include <memory>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstepguard.h"

// The section at the position leaves the stack as one undo step; it lives
// on in the step until the history lets it go.
inline void deleteSectionAsRoot(VDXStack& stack, int position) {
  auto removal = std::make_unique<VDXSliceInsertionDeletionAction>(*stack.getSlice(position));
  removal->setDeletionMode();
  removal->setSlicePosition(position);
  VDXActionHistory& history = *stack.history();
  VDXStepGuard step(history);
  history.push(std::move(removal), true);
  step.close();
}
