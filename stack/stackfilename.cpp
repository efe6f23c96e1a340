// The ".sdf" completion of stack file names and their absolute form.
#include "stack/stackfilename.h"

#include <filesystem>
#include <system_error>

#include "foundation/fileinfo.h"

std::string completeStackFileName(const std::string& name) {
  // The comparison is exact and case-sensitive, so only "sdf" is accepted as it stands.
  return FileInfo::suffixName(name) == "sdf" ? name : name + ".sdf";
}

std::string absoluteStackFileName(const std::string& name) {
  std::string completed = completeStackFileName(name);
  if (FileInfo::isAbsolutePath(completed)) return completed;
  while (completed.compare(0, 2, "./") == 0) completed.erase(0, 2);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(completed, error);
  // If the path cannot be made absolute, the completed relative name is returned.
  return error ? completed : absolute.string();
}
