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
#include <sstream>
#include <system_error>

#include "foundation/filewriteerror.h"
#include "foundation/valueerror.h"

namespace {

const passwd* effectiveUserEntry() { return getpwuid(geteuid()); }

unsigned long long pageBytes() { return static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)); }

// The memory that new allocations can have without swapping, plus the free
// swap, from /proc/meminfo (fields in kB); the free pages alone where the
// available figure is missing.
unsigned long long availableSystemMemory() {
  std::ifstream meminfo("/proc/meminfo");
  unsigned long long available = 0;
  unsigned long long swapFree = 0;
  bool known = false;
  for (std::string line; std::getline(meminfo, line);) {
    std::istringstream fields(line);
    std::string key;
    unsigned long long kilobytes = 0;
    if (!(fields >> key >> kilobytes)) continue;
    if (key == "MemAvailable:") {
      available = kilobytes * 1024;
      known = true;
    } else if (key == "SwapFree:") {
      swapFree = kilobytes * 1024;
    }
  }
  if (!known) {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    available = pages > 0 ? static_cast<unsigned long long>(pages) * pageBytes() : 0;
  }
  return available + swapFree;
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
  const unsigned long long system = availableSystemMemory();
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return system;
  const unsigned long long allowed = limit.rlim_cur;
  const unsigned long long mapped = mappedMemory();
  return std::min(system, allowed > mapped ? allowed - mapped : 0);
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
