// A new empty folder under the system's temporary folder, removed with all
// its content when the object goes: for the benchmarks and fuzz targets,
// which run without the test framework; tests use TempDir, built on it.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
 public:
  // Aborts when no folder can be made: nothing could be measured.
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldra-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder followed by "/" and `name`.
  std::string operator/(const std::string& name) const { return (folder_ / name).string(); }
  std::string path() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};
