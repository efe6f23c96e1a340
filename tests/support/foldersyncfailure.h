// Folder syncs that fail, as a file system may report after a rename has
// already published a file (EIO): the one failure of a save that leaves
// the new file in place.
//
// Include this header in exactly one source of a test program: it defines
// fsync(2) for the whole program (the project's libraries are static, so
// their calls land here), which passes every call on to the system except
// the syncs of folders while a FolderSyncFailure lives.
#pragma once

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace foldersyncfailure {
inline std::atomic<int> scopes{0};
}  // namespace foldersyncfailure

// While one lives, fsync of a folder fails with EIO; files sync as usual.
class FolderSyncFailure {
 public:
  FolderSyncFailure() { ++foldersyncfailure::scopes; }
  ~FolderSyncFailure() { --foldersyncfailure::scopes; }
  FolderSyncFailure(const FolderSyncFailure&) = delete;
  FolderSyncFailure& operator=(const FolderSyncFailure&) = delete;
};

extern "C" int fsync(int descriptor) {
  struct stat status;
  if (foldersyncfailure::scopes.load() > 0 && ::fstat(descriptor, &status) == 0 &&
      S_ISDIR(status.st_mode)) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsync, descriptor));
}
