// An operation that the element type does not support.
#pragma once

#include "foundation/exception.h"

class TypeError : public Exception {
 public:
  TypeError();
};
