// StandardImage: a calibration image of a stack, a slice that may carry a
// grey-level calibration curve.
#pragma once

#include <memory>
#include <string>

#include "stack/calibrationcurve.h"
#include "stack/slice.h"

class Stack;

// The stack owns its standard images (Stack::addStandardImage), and each
// owns its curve, which owns its samples.
class StandardImage : public Slice {
 public:
  // The slice defaults, no curve, no stack, no tag.
  StandardImage();
  ~StandardImage() override;

  // The back-pointer; Stack::addStandardImage does not set it.
  void setStack(Stack& stack) { stack_ = &stack; }
  Stack* getStack() { return stack_; }
  // Takes the curve; a curve set before is destroyed.
  void setCalibrationCurve(std::unique_ptr<CalibrationCurve> c) { curve_ = std::move(c); }
  // A text kept with the image as its file statement gives it (the
  // statement's second argument); nothing interprets it.
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& getTag() const { return tag_; }
  // The curve, or null.
  CalibrationCurve* getCalibrationCurve() { return curve_.get(); }
  const CalibrationCurve* getCalibrationCurve() const { return curve_.get(); }

 private:
  std::unique_ptr<CalibrationCurve> curve_;
  Stack* stack_;
  std::string tag_;
};
