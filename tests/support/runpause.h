// Holding a worker's run at a chosen point, so that a test acts on the GUI
// thread while the worker is known to stand there: no sleeps, no races.
#pragma once

#include <QSemaphore>
#include <string>

#include "foundation/progressmonitor.h"

// A core monitor of the worker's subject, called on the worker thread.
// When the subject reports the text `at`, the worker announces it
// (waitUntilReached returns on the test's thread) and stands still until
// the test calls release(). Attach it before the worker starts; release it
// before anything waits for the worker.
class RunPause : public ProgressMonitor {
 public:
  explicit RunPause(std::string at) : at_(std::move(at)) {}

  using ProgressMonitor::subjectProgressed;
  void subjectProgressed(const std::string& message) override {
    if (message != at_) return;
    reached_.release();
    proceed_.acquire();
  }

  // Blocks until the worker stands at the text; false after `ms` without.
  bool waitUntilReached(int ms = 60000) { return reached_.tryAcquire(1, ms); }
  void release() { proceed_.release(); }

 private:
  std::string at_;
  QSemaphore reached_;
  QSemaphore proceed_;
};
