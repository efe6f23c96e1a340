// VDXSliceAction: the base of the undoable edits of one section; the event
// bus relays these actions to its clients.
#pragma once

#include "app/core/vdxaction.h"

class StackSlice;

// The section is not owned (except where a subclass says so).
class VDXSliceAction : public VDXAction {
 public:
  explicit VDXSliceAction(StackSlice& slice) : slice_(&slice) {}

  StackSlice& getSlice() const { return *slice_; }

 private:
  StackSlice* slice_;
};
