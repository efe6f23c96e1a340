// A file that cannot be opened or read.
#pragma once

#include "foundation/fileerror.h"

class FileReadError : public FileError {
 public:
  FileReadError();
};
