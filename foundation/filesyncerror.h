// A file written in full whose folder could not be synced afterwards.
#pragma once

#include "foundation/filewriteerror.h"

// The new content already stands under the file's name, but the system did
// not confirm that the name survives a power loss. A FileWriteError, so
// that callers that only tell success from failure need not know it.
class FileSyncError : public FileWriteError {
 public:
  FileSyncError();
};
