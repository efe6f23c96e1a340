// Permission tests that also run as root, as CI does: root ignores file
// modes, so a refused permission can only be tested as an ordinary user.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>

// Runs `body` with the rights of an ordinary user. An ordinary user runs it
// in this process. Root forks: the child takes the ids of "nobody" (65534
// where there is no such user), runs `body` and exits; its failures are
// printed by the child and reported here as one failure. Create what `body`
// works on (a TempDir, files) inside it, so that the user running it owns it.
inline void runUnprivileged(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  uid_t uid = 65534;
  gid_t gid = 65534;
  if (const passwd* nobody = getpwnam("nobody")) {
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  std::cout.flush();
  std::fflush(nullptr);
  constexpr int kCannotDrop = 2;
  const pid_t child = fork();
  ASSERT_NE(child, -1) << "fork failed";
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(kCannotDrop);
    body();
    std::cout.flush();
    std::fflush(nullptr);
    // _exit: the child must not run the parent's exit handlers or leak checks.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child did not exit normally";
  const int exitStatus = WEXITSTATUS(status);
  EXPECT_EQ(exitStatus, 0) << (exitStatus == kCannotDrop ? "the child could not give up root"
                                                         : "the test failed as an ordinary user");
}
