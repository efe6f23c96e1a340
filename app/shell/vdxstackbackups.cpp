// The numbered backups of stack files.
#include "app/shell/vdxstackbackups.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A hard link named `to` to the file `from` names (through symbolic links:
// a link to the link itself would show the new contents after the save).
bool linkContents(const std::string& from, const std::string& to) {
  std::error_code error;
  const fs::path target = fs::canonical(from, error);
  if (error) return false;
  fs::create_hard_link(target, to, error);
  return !error;
}

}  // namespace

VDXStackBackups::VDXStackBackups(std::string file, int maximum, Aside aside)
    : file_(std::move(file)), maximum_(maximum) {
  std::error_code error;
  if (maximum_ <= 0 || !fs::is_regular_file(file_, error)) return;
  // A folder of our own beside the file, so that no other file's name is
  // ever taken or removed.
  std::string folder = file_ + ".backup-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return;
  const std::string contents = folder + "/contents";
  if ((aside == Aside::Replaced && linkContents(file_, contents)) ||
      fs::copy_file(file_, contents, error)) {
    folder_ = folder;
  } else {
    fs::remove_all(folder, error);
  }
}

VDXStackBackups::~VDXStackBackups() {
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string VDXStackBackups::backupName(const std::string& file, int k) {
  return file + "~" + std::to_string(k);
}

void VDXStackBackups::commit() {
  if (folder_.empty()) return;
  std::error_code ignored;
  fs::remove(backupName(file_, maximum_), ignored);
  for (int k = maximum_ - 1; k >= 1; --k)
    if (fs::exists(backupName(file_, k), ignored))
      fs::rename(backupName(file_, k), backupName(file_, k + 1), ignored);
  fs::rename(folder_ + "/contents", backupName(file_, 1), ignored);
  fs::remove_all(folder_, ignored);
  folder_.clear();
}
