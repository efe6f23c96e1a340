// Two images or mosaic tiles whose colormaps differ where they must agree.
#pragma once

#include "foundation/exception.h"

class ColormapError : public Exception {
 public:
  ColormapError();
};
