// VDXProcessThreads: the system threads of the program's process, and the
// wait for their end that the process's last steps need.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// QThread::wait() returns once a thread's run() has returned, while the
// system thread still runs its last clean-up (thread-local destructors,
// the release of its stack). Qt's own threads end that way after main:
// the global thread pool's and the X11 event reader's in the application
// object's destructor, the D-Bus connection's in an exit handler. A leak
// check that runs while such a thread is still ending may find its stack
// gone under it and crash, so the process waits here, at its end, until
// it is the only thread left.
//
// Threads are those of /proc/self/task (Linux). Stateless apart from the
// settings of the exit handler; any thread may call.
class VDXProcessThreads {
 public:
  // What the exit handler does with threads still there after its bound.
  enum class Remaining {
    Leave,  // nothing: the process ends as it would have
    Fail    // names them on standard error and ends the process with status 1
  };

  // The ids of the process's threads, the caller's included, ascending.
  static std::vector<pid_t> ids();
  // The caller's thread id.
  static pid_t self();
  // The name of thread `id` (the object name Qt gives its threads);
  // empty once it has ended.
  static std::string name(pid_t id);
  // Waits until none of the threads `ids` exists any more, looking every
  // millisecond for at most `bound` (0: looks once). True when all have
  // ended.
  static bool awaitEnd(const std::vector<pid_t>& ids, std::chrono::milliseconds bound);
  // Waits in the same way until the caller is the process's only thread
  // (threads started meanwhile count too). The others still there when
  // the bound has run out; empty when the caller is alone.
  static std::vector<pid_t> awaitOthersEnd(std::chrono::milliseconds bound);

  // Registers, on the first call only, an exit handler that waits up to
  // `bound` until the exiting thread is the process's only one. Call it
  // before the application object is made: exit handlers run in the
  // reverse order of their registration, so the handler then runs after
  // those of Qt's objects made later (the D-Bus connection's among them)
  // and before the leak check of the sanitizer build, which registers its
  // own before main.
  static void awaitAtExit(std::chrono::milliseconds bound, Remaining remaining);
};
