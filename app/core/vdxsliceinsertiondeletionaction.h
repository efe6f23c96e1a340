// VDXSliceInsertionDeletionAction: inserts a section into its stack or
// removes it (the front end's Insert slice, the root window's Delete
// slice).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/core/vdxsliceaction.h"

class VDXStack;

// The section's stack must be a VDXStack; otherwise both halves throw
// std::bad_cast before anything changes. Inserting puts the section at the
// position and its items back into their models' lists; removing takes the
// section at the position out of the stack (it must be the action's
// section: undo takes the insertions of a step back last first, which
// keeps it so), its items leaving their models' lists but staying in the
// section. Either half recomputes the stack's reconstruction maps. Apply
// runs the mode's half, revert the other, and both then relay the action
// to the bus's clients (VDXEventServer::notifyAction); no event is posted.
//
// Undo restores the stack as it was: items go back to their places in
// their models' lists, and the section after a removed one gets back the
// relative position it had (removal gives it the one that keeps its depth),
// both when a deletion is undone and when an insertion is.
//
// Ownership: the action owns the section whenever it is out of the stack:
// a new section handed over for insertion until it is inserted, an
// inserted one while reverted, a removed one while applied.
class VDXSliceInsertionDeletionAction : public VDXSliceAction {
 public:
  // Insertion of a new section, which the action owns until it is inserted.
  explicit VDXSliceInsertionDeletionAction(std::unique_ptr<StackSlice> slice);
  // A section of its stack (with setDeletionMode()), or one out of the
  // stack that the action takes over at its first insertion.
  explicit VDXSliceInsertionDeletionAction(StackSlice& slice);
  ~VDXSliceInsertionDeletionAction() override;

  // Removes the section instead of inserting it.
  void setDeletionMode() { insertionMode_ = false; }
  void setSlicePosition(int p) { position_ = p; }

  void insertSlice();
  void removeSlice();

  void apply() override;
  void revert() override;
  // "Insert slice" or "Delete slice".
  QString description(bool) const override;

 private:
  VDXStack& stack() const;

  bool insertionMode_;
  int position_;
  std::unique_ptr<StackSlice> owned_;
  // The places the section's items held in their models' lists, in the
  // section's item order, while it is out of the stack.
  std::vector<int> modelPlaces_;
  // The relative position of the next section before a removal changed it.
  std::optional<float> nextRelativePosition_;
};
