// VDXWorkerJob: the state of one job posted to a worker thread, shared by
// the thread that runs it and the one that posted it.
#pragma once

#include <condition_variable>
#include <mutex>

// A job is queued, then either runs (begin() to end()) or is dropped
// before it starts. The poster drops a job it no longer wants; a job that
// has already begun cannot be dropped, and the poster waits for its end
// instead. After dropOrAwait() returns, the job touches nothing of its
// poster's any more, so the poster may destroy what the job works on.
//
// Thread-safe: one mutex guards the state; waits are unbounded and end
// when the running thread calls end().
class VDXWorkerJob {
 public:
  // Queued.
  VDXWorkerJob();

  // On the running thread: queued becomes running; false when the job was
  // dropped, and the job must then leave everything of its poster alone.
  bool begin();
  // On the running thread, once the job no longer touches its poster's
  // objects: running becomes ended, and waiters wake.
  void end();

  // A queued job is dropped; a running one is waited for until it ends.
  void dropOrAwait();
  // Waits until a job that has begun ends; returns at once for a job that
  // is still queued, dropped or ended.
  void awaitEnd();

 private:
  enum class State { Queued, Running, Ended, Dropped };

  std::mutex mutex_;
  std::condition_variable ended_;
  State state_;
};
