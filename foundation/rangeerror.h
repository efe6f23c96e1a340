// An index or an order outside its range.
#pragma once

#include "foundation/exception.h"

class RangeError : public Exception {
 public:
  RangeError();
};
