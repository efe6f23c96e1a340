// What bounds the memory a process may still obtain: the machine and the
// memory limits of its control groups, each read from the text or the
// folder in which the kernel tells it.
// Internal to foundation/.
#pragma once

#include <optional>
#include <string>

namespace detail {

// Byte counts; kUnbounded where nothing bounds. Figures of the moment:
// other processes change them at any time.
class MemoryRoom {
 public:
  static constexpr unsigned long long kUnbounded = ~0ULL;

  // The whole text of a file; empty when it cannot be read.
  static std::string fileText(const std::string& file);
  // The number after `key` on the first line of `text` that starts with it
  // and has one, as in "MemAvailable: 123 kB" or "inactive_file 456".
  static std::optional<unsigned long long> field(const std::string& text, const std::string& key);

  // MemAvailable plus SwapFree of the text of /proc/meminfo (fields in kB);
  // MemFree in place of MemAvailable where a kernel does not give it, and
  // `freeBytes` where neither is there.
  static unsigned long long machine(const std::string& meminfo, unsigned long long freeBytes);

  // The room the memory limits of a cgroup v2 hierarchy mounted at `root`
  // leave to a process whose /proc/self/cgroup text is `membership`: the
  // smallest, over its cgroup and each ancestor up to the root whose
  // memory.max is a number (not "max"), of memory.max less what the cgroup
  // holds (memory.current less the inactive file pages of memory.stat,
  // which the kernel reclaims before it refuses memory), 0 when it holds
  // more. A limit applies to the whole subtree below its cgroup, so each
  // level is read on its own. kUnbounded without a limit, without a cgroup
  // v2 line ("0::<path>"), and for levels whose files cannot be read (a
  // cgroup without the memory controller has no memory.max). Swap that a
  // cgroup may use beyond its limit is not counted.
  static unsigned long long cgroup(const std::string& root, const std::string& membership);
};

}  // namespace detail
