// A progress monitor that records what it receives, for the tests of
// long operations (image reading, raster operations, stack files).
#pragma once

#include <string>
#include <vector>

#include "foundation/progressmonitor.h"
#include "foundation/progresssubject.h"

// Records "started", "finished", "canceled" and "step/total"; cancels its
// subject once it has seen `cancelAtStep` progress notices (0: never).
class RecordingMonitor : public ProgressMonitor {
 public:
  explicit RecordingMonitor(int cancelAtStep = 0) : cancelAtStep_(cancelAtStep) {}

  void subjectStarted(const std::string&) override { events.push_back("started"); }
  void subjectFinished(const std::string&) override { events.push_back("finished"); }
  void subjectCanceled(const std::string&) override { events.push_back("canceled"); }
  void subjectProgressed(unsigned int step, unsigned int total) override {
    events.push_back(std::to_string(step) + "/" + std::to_string(total));
    if (++steps_ == cancelAtStep_) currentSubject()->cancel();
  }

  // The events other than progress.
  std::vector<std::string> ends() const {
    std::vector<std::string> kept;
    for (const std::string& e : events)
      if (e.find('/') == std::string::npos) kept.push_back(e);
    return kept;
  }

  std::vector<std::string> events;

 private:
  int cancelAtStep_;
  int steps_ = 0;
};
