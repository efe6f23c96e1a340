// Queries about the machine, the user and the process, dates, directories.
#include "foundation/system.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/filewriteerror.h"
#include "foundation/valueerror.h"

namespace {

const passwd* effectiveUserEntry() { return getpwuid(geteuid()); }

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
