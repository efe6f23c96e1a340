// Changes the process's working directory for a scope: the previous one
// comes back when the object goes, also when a test fails midway.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  // Moves on to another directory; the first previous one still comes back.
  void change(const std::string& dir) { std::filesystem::current_path(dir); }

 private:
  std::filesystem::path previous_;
};
