// The fuzzed bytes as a file, for readers that take a file name.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// One file per process, rewritten for each input and removed at exit; in
// the system's temporary folder unless another folder is given.
class FuzzFile {
 public:
  explicit FuzzFile(const std::string& suffix, const char* folder = std::getenv("TMPDIR")) {
    path_ = std::string(folder != nullptr ? folder : "/tmp") + "/veldra-fuzz-" +
            std::to_string(::getpid()) + suffix;
  }
  ~FuzzFile() { std::remove(path_.c_str()); }

  // Replaces the content; the name to read it from.
  const std::string& write(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path_;
  }

 private:
  std::string path_;
};
