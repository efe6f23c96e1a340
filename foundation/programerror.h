// An internal inconsistency or a missing implementation.
#pragma once

#include "foundation/exception.h"

class ProgramError : public Exception {
 public:
  ProgramError();
};
