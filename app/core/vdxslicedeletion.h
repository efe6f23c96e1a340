// Deleting a section as one undo step, the way the root window's "Delete
// slice" does, for every window that deletes one.
#pragma once

class VDXStack;

// Takes the section at `position` (0 to getNumSlices() - 1) out of the
// stack through a VDXSliceInsertionDeletionAction recorded as one step of
// the stack's history; undone, the section comes back where it was. The
// section lives on in the step until the history lets it go. The stack's
// modified flag is the caller's to set.
void deleteSliceAsStep(VDXStack& stack, int position);
