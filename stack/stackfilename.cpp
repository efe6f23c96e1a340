// The ".sdf" completion of stack file names.
#include "stack/stackfilename.h"

#include "foundation/fileinfo.h"

std::string completeStackFileName(const std::string& name) {
  return FileInfo::suffixName(name) == "sdf" ? name : name + ".sdf";
}
