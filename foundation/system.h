// Queries about the machine, the user and the process, today's and the
// build's dates, and directory creation.
#pragma once

#include <ctime>
#include <string>

// Static wrappers of the operating system; no state.
class System {
 public:
  // The host name; empty when it cannot be read.
  static std::string hostName();
  // The login name of the effective user; empty when it has no password entry.
  static std::string userName();
  // The full name (comment field) of the effective user; empty without entry.
  static std::string realUserName();
  static int processID();
  // The memory in bytes that this process may still obtain, as the system
  // tells it now: the smallest of what the machine has (what new
  // allocations can have without swapping, "MemAvailable" of /proc/meminfo
  // or the free memory where that is missing, plus the free swap), what the
  // memory limits of its control group and of the groups above it leave
  // (cgroup v2: memory.max less what the group holds beyond its inactive
  // file cache), and the room its address-space limit (RLIMIT_AS) leaves
  // above what it has mapped and its data limit (RLIMIT_DATA) above its
  // private writable mappings. An estimate of the moment: other processes
  // change it at any time.
  static unsigned long long availableMemory();
  // The bytes of the process's mappings, reserved or touched: what its
  // address-space limit counts.
  static unsigned long long mappedMemory();

  // Today's local date as "yyyy.mm.dd", such as "2000.01.01".
  static std::string today();
  // The local date of calendar time `time`, in the form of today().
  static std::string today(std::time_t time);
  // The build date as "Mmm dd yyyy", the day padded with a blank ("Jan  1 2000").
  static std::string compilationDate();

  // Appends "/" to a non-empty path that does not end with one.
  static void ensureDirSeparator(std::string& path);

  // Creates directory `dir` as named, without a shell. `options` "" creates
  // one directory, "-p" also its missing parents; an existing directory is
  // not an error. Throws ValueError "Unsupported mkdir option" for any other
  // option text, and FileWriteError "Cannot create directory" naming `dir`
  // when the directory cannot be made.
  static void mkdir(const std::string& dir, const std::string& options);
};
