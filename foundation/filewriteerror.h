// A file that cannot, or may not, be written.
#pragma once

#include "foundation/fileerror.h"

class FileWriteError : public FileError {
 public:
  FileWriteError();
};
