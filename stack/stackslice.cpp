// Sections of a stack: neighbours, registration and depth.
#include "stack/stackslice.h"

#include "foundation/usageerror.h"
#include "stack/stack.h"

StackSlice::StackSlice()
    : stack_(nullptr), position_(0.0f), relative_(true), defaultSpacing_(true) {}

StackSlice::~StackSlice() = default;

const Stack& StackSlice::stack(const char* where) const {
  if (stack_ == nullptr) throwError<UsageError>(where, "The section belongs to no stack");
  return *stack_;
}

bool StackSlice::isFirstSlice() const {
  return stack("bool StackSlice::isFirstSlice() const").findSlice(*this) == 0;
}

bool StackSlice::isLastSlice() const {
  const Stack& s = stack("bool StackSlice::isLastSlice() const");
  return s.findSlice(*this) == s.getNumSlices() - 1;
}

StackSlice& StackSlice::prevSlice() {
  return const_cast<StackSlice&>(static_cast<const StackSlice&>(*this).prevSlice());
}

const StackSlice& StackSlice::prevSlice() const {
  return stack("const StackSlice& StackSlice::prevSlice() const").getPreviousSlice(*this);
}

StackSlice& StackSlice::nextSlice() {
  return const_cast<StackSlice&>(static_cast<const StackSlice&>(*this).nextSlice());
}

const StackSlice& StackSlice::nextSlice() const {
  return stack("const StackSlice& StackSlice::nextSlice() const").getNextSlice(*this);
}

void StackSlice::setAbsolutePosition(float z) {
  position_ = z;
  relative_ = false;
  defaultSpacing_ = false;
}

void StackSlice::setRelativePosition(float d) {
  position_ = d;
  relative_ = true;
  defaultSpacing_ = false;
}

float StackSlice::getAbsolutePosition() const {
  if (!relative_) return position_;
  const Stack& s = stack("float StackSlice::getAbsolutePosition() const");
  const int i = s.findSlice(*this);
  if (i < 0) {
    // Outside the sequence the previous section is the last one; in an
    // empty stack it would be this one, which then stands first.
    if (s.getNumSlices() == 0) return 0.0f;
    return s.getLastSlice().getAbsolutePosition() + getRelativePosition();
  }
  // Back to the anchor (an absolute section, or the first one at depth 0),
  // then forward with the same additions as the recursive definition.
  int anchor = i;
  while (anchor > 0 && s.getSlice(anchor)->relative_) --anchor;
  const StackSlice& from = *s.getSlice(anchor);
  float z = from.relative_ ? 0.0f : from.position_;
  for (int k = anchor + 1; k <= i; ++k) z = z + s.getSlice(k)->getRelativePosition();
  return z;
}

float StackSlice::getRelativePosition() const {
  const char* const where = "float StackSlice::getRelativePosition() const";
  if (defaultSpacing_) return stack(where).getDefaultRelativePosition();
  if (relative_) return position_;
  const Stack& s = stack(where);
  const int i = s.findSlice(*this);
  if (i == 0) return 0.0f;
  const StackSlice& previous = i > 0 ? *s.getSlice(i - 1) : s.getPreviousSlice(*this);
  return position_ - previous.getAbsolutePosition();
}

void StackSlice::setCalibrationCurve(const CalibrationCurve*) {}
