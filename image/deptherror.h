// An image depth that an operation cannot take: an invalid depth, or two
// images of different depths.
#pragma once

#include "foundation/exception.h"

class DepthError : public Exception {
 public:
  DepthError();
};
