// The numbered backups of stack files.
#include "app/shell/vdxstackbackups.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

VDXStackBackups::VDXStackBackups(std::string file, int maximum)
    : file_(std::move(file)), maximum_(maximum) {
  std::error_code error;
  if (maximum_ <= 0 || !fs::is_regular_file(file_, error)) return;
  std::string pattern = file_ + ".backup-XXXXXX";
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) return;
  ::close(descriptor);
  if (fs::copy_file(file_, pattern, fs::copy_options::overwrite_existing, error)) {
    copy_ = pattern;
  } else {
    fs::remove(pattern, error);
  }
}

VDXStackBackups::~VDXStackBackups() {
  std::error_code ignored;
  if (!copy_.empty()) fs::remove(copy_, ignored);
}

std::string VDXStackBackups::backupName(const std::string& file, int k) {
  return file + "~" + std::to_string(k);
}

void VDXStackBackups::commit() {
  if (copy_.empty()) return;
  std::error_code ignored;
  fs::remove(backupName(file_, maximum_), ignored);
  for (int k = maximum_ - 1; k >= 1; --k)
    if (fs::exists(backupName(file_, k), ignored))
      fs::rename(backupName(file_, k), backupName(file_, k + 1), ignored);
  std::error_code error;
  fs::rename(copy_, backupName(file_, 1), error);
  if (error) fs::remove(copy_, ignored);
  copy_.clear();
}
