// Reading the machine's free memory and the limits of the control groups.
#include "foundation/memoryroom.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace detail {

std::string MemoryRoom::fileText(const std::string& file) {
  std::ifstream in(file);
  if (!in) return std::string();
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<unsigned long long> MemoryRoom::field(const std::string& text,
                                                    const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    unsigned long long value = 0;
    if (words >> name >> value && name == key) return value;
  }
  return std::nullopt;
}

namespace {

// The path after "0::" on the cgroup v2 line of /proc/self/cgroup.
std::optional<std::string> unifiedPath(const std::string& membership) {
  std::istringstream lines(membership);
  for (std::string line; std::getline(lines, line);)
    if (line.compare(0, 3, "0::") == 0) return line.substr(3);
  return std::nullopt;
}

// The number a file of one number holds.
std::optional<unsigned long long> numberIn(const std::filesystem::path& file) {
  unsigned long long value = 0;
  if (std::istringstream(MemoryRoom::fileText(file)) >> value) return value;
  return std::nullopt;
}

// What the limit of one cgroup leaves; kUnbounded for no limit ("max").
unsigned long long roomOf(const std::filesystem::path& group) {
  const std::optional<unsigned long long> limit = numberIn(group / "memory.max");
  if (!limit) return MemoryRoom::kUnbounded;
  unsigned long long used = numberIn(group / "memory.current").value_or(0);
  const std::string stat = MemoryRoom::fileText(group / "memory.stat");
  used -= std::min(used, MemoryRoom::field(stat, "inactive_file").value_or(0));
  return *limit > used ? *limit - used : 0;
}

}  // namespace

unsigned long long MemoryRoom::machine(const std::string& meminfo, unsigned long long freeBytes) {
  std::optional<unsigned long long> available = field(meminfo, "MemAvailable:");
  if (!available) available = field(meminfo, "MemFree:");
  const unsigned long long swapFree = field(meminfo, "SwapFree:").value_or(0);
  return (available ? *available * 1024 : freeBytes) + swapFree * 1024;
}

unsigned long long MemoryRoom::cgroup(const std::string& root, const std::string& membership) {
  const std::optional<std::string> path = unifiedPath(membership);
  if (!path || path->empty() || path->front() != '/') return kUnbounded;
  unsigned long long room = kUnbounded;
  // From the process's own cgroup up to the root ("/"), whose folder is the
  // mount itself: inside a cgroup namespace that is the container's cgroup,
  // which holds its limit.
  for (std::filesystem::path level(*path);; level = level.parent_path()) {
    room = std::min(room, roomOf(std::filesystem::path(root) / level.relative_path()));
    if (level == level.root_path()) break;
  }
  return room;
}

}  // namespace detail
