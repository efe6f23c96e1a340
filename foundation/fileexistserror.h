// A write refused because the file it would replace is there.
#pragma once

#include "foundation/filewriteerror.h"

// Raised by writers told not to replace an existing file. A FileWriteError,
// so that callers that only tell success from failure need not know it;
// those that offer to replace the file catch it by its class.
class FileExistsError : public FileWriteError {
 public:
  FileExistsError();
};
