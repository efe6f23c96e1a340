// A monitor that relays one computation's notifications to its own monitors.
#include "foundation/progressproxy.h"

ProgressProxy::ProgressProxy() = default;

ProgressProxy::~ProgressProxy() = default;

void ProgressProxy::subjectStarted(const std::string& message) { notifyStarted(message); }

void ProgressProxy::subjectFinished(const std::string& message) { notifyFinished(message); }

void ProgressProxy::subjectCanceled(const std::string& message) { notifyCanceled(message); }

void ProgressProxy::subjectProgressed(const std::string& message) { notifyProgressed(message); }

void ProgressProxy::subjectProgressed(unsigned int step, unsigned int total) {
  notifyProgressed(step, total);
}

void ProgressProxy::cancel() {
  // Read the current subject once: the worker clears it when its delivery ends.
  if (ProgressSubject* const subject = currentSubject()) subject->cancel();
  ProgressSubject::cancel();
}
