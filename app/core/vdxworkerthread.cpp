// A long-lived worker thread with its queue of jobs.
#include "app/core/vdxworkerthread.h"

#include <QObject>

VDXWorkerThread::VDXWorkerThread(const QString& name)
    : context_(std::make_unique<QObject>()), backlog_(0) {
  thread_.setObjectName(name);
  // Queued calls on the context object run in this thread's event loop, not on the poster's
  // thread.
  context_->moveToThread(&thread_);
}

VDXWorkerThread::~VDXWorkerThread() {
  thread_.quit();
  // quit() ends the loop after the call under way returns; wait() joins the thread.
  thread_.wait();
}

void VDXWorkerThread::start() {
  if (!thread_.isRunning()) thread_.start();
}

void VDXWorkerThread::post(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The count rises before the call is queued, so a waiter counts the job even before it starts.
    ++backlog_;
  }
  QMetaObject::invokeMethod(
      context_.get(),
      [this, job = std::move(job)] {
        job();
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          // The count falls only after the job has returned.
          --backlog_;
        }
        shrunk_.notify_all();
      },
      Qt::QueuedConnection);
}

void VDXWorkerThread::awaitBacklogBelow(int bound) {
  std::unique_lock<std::mutex> lock(mutex_);
  // With bound 2, this blocks while two or more jobs are pending.
  shrunk_.wait(lock, [&] { return backlog_ < bound; });
}
