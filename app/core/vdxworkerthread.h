// VDXWorkerThread: a long-lived thread that runs the jobs posted to it one
// after the other, in the order they were posted.
#pragma once

#include <QString>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

// Starting and joining a thread for every short job costs more than many
// jobs do; this thread is started once and runs every job through its
// event loop. A job is a function that must not throw; what it may touch
// of its poster, and when, is the poster's affair (see VDXWorkerJob).
//
// The backlog is the number of jobs posted and not yet returned; another
// thread may wait until it falls below a bound, to keep a producer from
// running ahead of this thread.
//
// start() and the destructor run on the thread that owns the object;
// post() and the backlog wait may run on any thread once started.
// Destruction quits the event loop and joins the thread: the job under way
// returns first, jobs still queued never run.
class VDXWorkerThread {
 public:
  // Not started; `name` names the system thread.
  explicit VDXWorkerThread(const QString& name);
  ~VDXWorkerThread();

  VDXWorkerThread(const VDXWorkerThread&) = delete;
  VDXWorkerThread& operator=(const VDXWorkerThread&) = delete;

  // Starts the thread unless it runs.
  void start();
  // Runs `job` on the thread after every job posted before it. The thread
  // must have been started.
  void post(std::function<void()> job);
  // Blocks until fewer than `bound` jobs are posted and not yet returned.
  void awaitBacklogBelow(int bound);

 private:
  QThread thread_;
  // Lives on the thread: posted jobs are queued calls on it.
  std::unique_ptr<QObject> context_;
  std::mutex mutex_;
  std::condition_variable shrunk_;
  int backlog_;
};
