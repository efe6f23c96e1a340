// Queries about the machine, the user and the process, dates, directories.
#include "foundation/system.h"

#include <limits.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/filewriteerror.h"
#include "foundation/memoryroom.h"
#include "foundation/valueerror.h"

namespace {

const passwd* effectiveUserEntry() { return getpwuid(geteuid()); }

unsigned long long pageBytes() { return static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)); }

// What the process may still have under a resource limit, given what that
// limit counts; unbounded without a limit or where it cannot be read.
unsigned long long roomUnderLimit(decltype(RLIMIT_AS) resource, unsigned long long used) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return detail::MemoryRoom::kUnbounded;
  const unsigned long long allowed = limit.rlim_cur;
  return allowed > used ? allowed - used : 0;
}

// The bytes of the process's private writable mappings (VmData of
// /proc/self/status, in kB): what its data limit counts.
unsigned long long dataMemory() {
  const std::string status = detail::MemoryRoom::fileText("/proc/self/status");
  return detail::MemoryRoom::field(status, "VmData:").value_or(0) * 1024;
}

}  // namespace

std::string System::hostName() {
  char name[HOST_NAME_MAX + 1];
  if (gethostname(name, sizeof name) != 0) return std::string();
  // gethostname may truncate without a terminator.
  name[HOST_NAME_MAX] = '\0';
  return name;
}

std::string System::userName() {
  const passwd* const entry = effectiveUserEntry();
  return entry && entry->pw_name ? entry->pw_name : "";
}

std::string System::realUserName() {
  const passwd* const entry = effectiveUserEntry();
  return entry && entry->pw_gecos ? entry->pw_gecos : "";
}

int System::processID() { return getpid(); }

unsigned long long System::mappedMemory() {
  // The first field of /proc/self/statm, in pages.
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0;
  statm >> pages;
  return pages * pageBytes();
}

unsigned long long System::availableMemory() {
  const long freePages = sysconf(_SC_AVPHYS_PAGES);
  const unsigned long long machine = detail::MemoryRoom::machine(
      detail::MemoryRoom::fileText("/proc/meminfo"),
      freePages > 0 ? static_cast<unsigned long long>(freePages) * pageBytes() : 0);
  return std::min({machine,
                   detail::MemoryRoom::cgroup("/sys/fs/cgroup",
                                              detail::MemoryRoom::fileText("/proc/self/cgroup")),
                   roomUnderLimit(RLIMIT_AS, mappedMemory()),
                   roomUnderLimit(RLIMIT_DATA, dataMemory())});
}

std::string System::today() { return today(std::time(nullptr)); }

std::string System::today(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%4d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

std::string System::compilationDate() { return __DATE__; }

void System::ensureDirSeparator(std::string& path) {
  if (!path.empty() && path.back() != '/') path += '/';
}

void System::mkdir(const std::string& dir, const std::string& options) {
  const char* const where = "void System::mkdir(const string&, const string&)";
  std::error_code error;
  if (options.empty())
    std::filesystem::create_directory(dir, error);
  else if (options == "-p")
    std::filesystem::create_directories(dir, error);
  else
    throwError<ValueError>(where, "Unsupported mkdir option");
  if (error) throwFileError<FileWriteError>(where, "Cannot create directory", dir);
}
