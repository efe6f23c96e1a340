// Operand sizes that do not match, or an empty operand.
#pragma once

#include "foundation/exception.h"

class SizeError : public Exception {
 public:
  SizeError();
};
