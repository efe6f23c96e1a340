// A file whose content is not in the expected format.
#pragma once

#include "foundation/fileerror.h"

class FileFormatError : public FileError {
 public:
  FileFormatError();
};
