// A section deleted as the root window's "Delete slice" deletes it, for the
// tests of the windows that must follow it.
#pragma once

// The history too: the tests undo, redo or clear the step.
#include "app/core/vdxactionhistory.h"
#include "app/core/vdxslicedeletion.h"
#include "app/core/vdxstack.h"

// The section at the position leaves the stack as one undo step; it lives
// on in the step until the history lets it go.
inline void deleteSectionAsRoot(VDXStack& stack, int position) {
  deleteSliceAsStep(stack, position);
}
