// A numerically impossible request (a singular system, a zero divisor).
#pragma once

#include "foundation/exception.h"

class MathError : public Exception {
 public:
  MathError();
};
