// StackSlice: one section of a stack: a slice listing the model items drawn
// on it, with its depth and its registration onto the previous section.
#pragma once

#include "stack/modelitemowner.h"
#include "stack/registration.h"
#include "stack/slice.h"

class CalibrationCurve;
class Stack;

// Depth. A section stores one position and two flags: it follows the
// stack's default spacing (a new section does, until a position is set),
// or it has a relative position (the distance below the previous section),
// or an absolute one. Depths are resolved on demand, in the stack's length
// unit and in single precision:
//   absolute position: the stored value for an absolute section; 0 for a
//     relative first section (or one whose previous section is itself, as
//     for a section outside an empty stack); otherwise the previous
//     section's absolute position plus this one's relative position;
//   relative position: the stack's default spacing while the section
//     follows it; the stored value for a relative section; for an absolute
//     one, 0 when first, else its depth minus the previous section's.
// So a depth is the sum of the relative positions back to the nearest
// absolute section, or to the first section (at depth 0). A section
// outside its stack's sequence is never first and follows the stack's last
// section. Resolving one section costs O(n): its index is found once and
// the depths are summed forward from its anchor, in the order and with the
// float additions of the definition above (Stack::resolvePositions gives
// all of them in one pass). A section without a stack resolves only an
// absolute position; the other questions throw UsageError "The section
// belongs to no stack".
//
// Owned by its stack; destroying it destroys its items, which leave their
// models' lists.
class StackSlice : public ModelItemOwner, public Slice {
 public:
  // No stack, following the default spacing (position 0, relative), null
  // registration, no items, the Slice defaults.
  StackSlice();
  ~StackSlice() override;

  // The back-pointer; Stack::addSlice does not set it.
  void setStack(Stack& s) { stack_ = &s; }
  Stack* getStack() { return stack_; }
  const Stack* getStack() const { return stack_; }
  // Index 0 (the last index) of its stack.
  bool isFirstSlice() const;
  bool isLastSlice() const;
  // The previous (next) section of the stack, or this one when it is the
  // first (last).
  StackSlice& prevSlice();
  const StackSlice& prevSlice() const;
  StackSlice& nextSlice();
  const StackSlice& nextSlice() const;

  void setRegistration(const Registration& r) { registration_ = r; }
  const Registration& getRegistration() const { return registration_; }

  // Stores the position as absolute (relative); either ends the following
  // of the default spacing for good.
  void setAbsolutePosition(float z);
  void setRelativePosition(float d);
  // True for a relative section, also while it follows the default spacing.
  bool useRelativePosition() const { return relative_; }
  float getAbsolutePosition() const;
  float getRelativePosition() const;

  // A section keeps no calibration curve: the first does nothing and the
  // second returns null.
  void setCalibrationCurve(const CalibrationCurve* curve);
  const CalibrationCurve* getCalibrationCurve() const { return nullptr; }

 private:
  const Stack& stack(const char* where) const;

  Stack* stack_;
  float position_;
  bool relative_;
  bool defaultSpacing_;
  Registration registration_;
};
