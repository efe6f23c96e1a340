// Runs a piece of a test in a child process of its own, which starts with
// the forking thread alone and may be killed or end without touching the
// test program's state.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Forks, runs `body` in the child and ends the child with its result
// (through _exit: no exit handler, leak check or static destructor runs
// there); waits for the child. Returns its exit status, or minus the
// number of the signal that ended it, or -1000 when fork fails. The body
// must not throw; the test program's other threads are not in the child.
inline int runInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1000;
  if (child == 0) ::_exit(body());
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}
