// Deleting a section as one undo step.
#include "app/core/vdxslicedeletion.h"

#include <memory>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstepguard.h"

// position must be a valid index. The action is built on the section while it is still in the
// stack and removes it when applied.
void deleteSliceAsStep(VDXStack& stack, int position) {
  auto deletion = std::make_unique<VDXSliceInsertionDeletionAction>(*stack.getSlice(position));
  deletion->setDeletionMode();
  deletion->setSlicePosition(position);
  VDXActionHistory& history = *stack.history();
  // The guard makes the push one undo step. close() ends the step once the deletion is recorded.
  VDXStepGuard step(history);
  history.push(std::move(deletion), true);
  step.close();
}
