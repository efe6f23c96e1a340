// A fresh directory under the system's temporary folder, removed with all
// its content when the test ends.
#pragma once

#include <filesystem>
#include <system_error>

#include "support/scratchfolder.h"

// A ScratchFolder that also gives back the permissions a test took away
// (a read-only folder, for one), so that everything in it can go.
class TempDir : public ScratchFolder {
 public:
  ~TempDir() {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(path(), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
};
