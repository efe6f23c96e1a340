// An argument with an invalid value.
#pragma once

#include "foundation/exception.h"

class ValueError : public Exception {
 public:
  ValueError();
};
