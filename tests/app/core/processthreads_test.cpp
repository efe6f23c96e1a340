// The process's threads and the wait for their end that comes before the
// leak check: a thread that Qt has waited for, or one that was let go, may
// still be ending, and the wait sees it through; one that does not end is
// named once the bound has run out.
#include "app/core/vdxprocessthreads.h"

#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/childprocess.h"

namespace {

bool running(pid_t id) {
  const std::vector<pid_t> all = VDXProcessThreads::ids();
  return std::binary_search(all.begin(), all.end(), id);
}

TEST(VDXProcessThreads, ListsTheCallerAndNamesQtsThreads) {
  EXPECT_TRUE(running(VDXProcessThreads::self()));
  pid_t id = 0;
  std::string name;
  QThread thread;
  thread.setObjectName(QStringLiteral("Worker 7"));
  QObject::connect(&thread, &QThread::started, [&] {
    id = VDXProcessThreads::self();
    name = VDXProcessThreads::name(id);
  });
  thread.start();
  thread.quit();
  ASSERT_TRUE(thread.wait());
  EXPECT_EQ(name, "Worker 7");
  EXPECT_TRUE(VDXProcessThreads::awaitEnd({id}, std::chrono::seconds(10)));
  EXPECT_FALSE(running(id));
  EXPECT_EQ(VDXProcessThreads::name(id), "");
}

// Many threads ending at once, as Qt's do when the application object
// goes: QThread::wait() returns before their system threads have ended;
// once awaited, none is left.
TEST(VDXProcessThreads, ThreadsWaitedForByQtHaveEndedOnceAwaited) {
  constexpr int kThreads = 16;
  std::vector<std::unique_ptr<QThread>> threads;
  std::vector<pid_t> ids(kThreads, 0);
  for (int i = 0; i < kThreads; ++i) {
    threads.push_back(std::make_unique<QThread>());
    pid_t* const slot = &ids[static_cast<std::size_t>(i)];
    QObject::connect(threads.back().get(), &QThread::started,
                     [slot] { *slot = VDXProcessThreads::self(); });
    threads.back()->start();
  }
  for (const auto& thread : threads) thread->quit();
  for (const auto& thread : threads) ASSERT_TRUE(thread->wait());
  threads.clear();
  ASSERT_TRUE(std::none_of(ids.begin(), ids.end(), [](pid_t id) { return id == 0; }));

  EXPECT_TRUE(VDXProcessThreads::awaitEnd(ids, std::chrono::seconds(10)));
  for (const pid_t id : ids) EXPECT_FALSE(running(id)) << id;
}

// What a process does at its end, in a child process, which starts with
// its forking thread alone: a thread still at work outlasts a bound that
// runs out and is named; once let go (and not joined) it is waited for
// until it has ended, and the caller is then alone.
TEST(VDXProcessThreads, TheLastThreadWaitsUntilEveryOtherHasEnded) {
  EXPECT_EQ(runInChild([] {
              std::mutex mutex;
              std::condition_variable changed;
              bool release = false;
              pid_t id = 0;
              std::thread worker([&] {
                std::unique_lock<std::mutex> lock(mutex);
                id = VDXProcessThreads::self();
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
              });
              {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return id != 0; });
              }
              if (VDXProcessThreads::awaitOthersEnd(std::chrono::milliseconds(0)) !=
                  std::vector<pid_t>{id})
                return 1;
              worker.detach();
              {
                const std::lock_guard<std::mutex> lock(mutex);
                release = true;
                changed.notify_all();
              }
              if (!VDXProcessThreads::awaitOthersEnd(std::chrono::seconds(10)).empty()) return 2;
              return VDXProcessThreads::ids() == std::vector<pid_t>{VDXProcessThreads::self()} ? 0
                                                                                           : 3;
            }),
            0);
}

}  // namespace
