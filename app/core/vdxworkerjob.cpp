// The shared state of a job on a worker thread.
#include "app/core/vdxworkerjob.h"

VDXWorkerJob::VDXWorkerJob() : state_(State::Queued) {}

bool VDXWorkerJob::begin() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Only a queued job can begin: a dropped one, or a second call while it is running, returns
  // false.
  if (state_ != State::Queued) return false;
  state_ = State::Running;
  return true;
}

void VDXWorkerJob::end() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    state_ = State::Ended;
  }
  // The notify runs after the lock is released, so woken waiters do not block on the mutex again.
  ended_.notify_all();
}

void VDXWorkerJob::dropOrAwait() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (state_ == State::Queued) state_ = State::Dropped;
  // Ended and Dropped are left as they are; the predicate holds at once for every state but
  // Running.
  ended_.wait(lock, [this] { return state_ != State::Running; });
}

void VDXWorkerJob::awaitEnd() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is also true for a queued job, so this returns without waiting.
  ended_.wait(lock, [this] { return state_ != State::Running; });
}
