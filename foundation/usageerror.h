// A call that the object's state forbids.
#pragma once

#include "foundation/exception.h"

class UsageError : public Exception {
 public:
  UsageError();
};
