// The rigid alignment of a section onto the previous one.
#include "stack/registration.h"

Registration::Registration() : horShift_(0), verShift_(0), rotationAngle_(0.0f) {}

bool Registration::isNull() const {
  return rotationAngle_ == 0.0f && horShift_ == 0 && verShift_ == 0;
}

bool Registration::operator==(const Registration& other) const {
  return horShift_ == other.horShift_ && verShift_ == other.verShift_ &&
         rotationAngle_ == other.rotationAngle_;
}

bool Registration::operator!=(const Registration& other) const { return !(*this == other); }
