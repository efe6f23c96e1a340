// The system threads of the process and the wait for their end.
#include "app/core/vdxprocessthreads.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// These are set once by awaitAtExit before std::atexit registers the handler; a zero bound makes
// the handler look only once.
std::chrono::milliseconds exitBound{0};
VDXProcessThreads::Remaining exitRemaining = VDXProcessThreads::Remaining::Leave;

std::string taskPath(pid_t id) { return "/proc/self/task/" + std::to_string(id); }

// A thread counts as existing while its task directory can be stat'ed; stat fails once the entry
// has gone.
bool exists(pid_t id) {
  struct stat status;
  return ::stat(taskPath(id).c_str(), &status) == 0;
}

// Looks every millisecond, for at most `bound`, until `ended` holds.
template <class Ended>
bool awaitUntil(std::chrono::milliseconds bound, Ended ended) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // The condition is tested before the deadline, so a bound of 0 still looks once; a bound of 5
    // ms looks about six times.
    if (ended()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Nothing tells a system thread's end but its entry going; an ending
    // thread needs no more than its share of a processor.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<pid_t> othersThan(pid_t self) {
  std::vector<pid_t> others = VDXProcessThreads::ids();
  others.erase(std::remove(others.begin(), others.end(), self), others.end());
  return others;
}

void awaitOthersAtExit() {
  // This runs inside std::exit on the exiting thread, which othersThan leaves out of the count.
  const std::vector<pid_t> remaining = VDXProcessThreads::awaitOthersEnd(exitBound);
  // With Leave, remaining threads are not reported and the process goes on ending normally.
  if (remaining.empty() || exitRemaining == VDXProcessThreads::Remaining::Leave) return;
  std::string report = "Threads still running at the end of the process:";
  for (const pid_t id : remaining)
    report += " " + std::to_string(id) + " \"" + VDXProcessThreads::name(id) + "\"";
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  // Nothing after this may run beside them, the leak check least of all.
  ::_exit(1);
}

}  // namespace

std::vector<pid_t> VDXProcessThreads::ids() {
  std::vector<pid_t> found;
  DIR* const tasks = ::opendir("/proc/self/task");
  // If /proc cannot be read, the list is empty, and awaitOthersEnd then treats the caller as
  // alone.
  if (tasks == nullptr) return found;
  while (const dirent* const entry = ::readdir(tasks)) {
    char* end = nullptr;
    const long id = std::strtol(entry->d_name, &end, 10);
    // Only names made entirely of decimal digits with a positive value count, so "." and ".." are
    // skipped: strtol leaves end at the start of the name.
    if (end != entry->d_name && *end == '\0' && id > 0) found.push_back(static_cast<pid_t>(id));
  }
  ::closedir(tasks);
  std::sort(found.begin(), found.end());
  return found;
}

// gettid gives the system thread id, the same number that names the task directory.
pid_t VDXProcessThreads::self() { return ::gettid(); }

std::string VDXProcessThreads::name(pid_t id) {
  std::ifstream comm(taskPath(id) + "/comm");
  std::string text;
  // When the thread has ended, the comm file does not open, and getline leaves the text empty.
  std::getline(comm, text);
  return text;
}

bool VDXProcessThreads::awaitEnd(const std::vector<pid_t>& ids, std::chrono::milliseconds bound) {
  return awaitUntil(bound, [&] { return std::none_of(ids.begin(), ids.end(), exists); });
}

std::vector<pid_t> VDXProcessThreads::awaitOthersEnd(std::chrono::milliseconds bound) {
  const pid_t caller = self();
  std::vector<pid_t> others;
  // The list is read again on each look, so threads started during the wait are included; the last
  // reading is what gets returned.
  awaitUntil(bound, [&] {
    others = othersThan(caller);
    return others.empty();
  });
  return others;
}

void VDXProcessThreads::awaitAtExit(std::chrono::milliseconds bound, Remaining remaining) {
  static std::once_flag registered;
  // Through call_once, later calls ignore their bound and mode, and the handler is registered only
  // once.
  std::call_once(registered, [&] {
    exitBound = bound;
    exitRemaining = remaining;
    std::atexit(awaitOthersAtExit);
  });
}
