// The progress relay between threads.
#include "app/core/vdxprogressproxy.h"

#include "app/core/vdxshowntext.h"

VDXProgressProxy::VDXProgressProxy() = default;

VDXProgressProxy::~VDXProgressProxy() = default;

void VDXProgressProxy::addMonitor(VDXProgressProxy& target) {
  using R = VDXProgressProxy;
  // Queued connections copy the arguments into events handled on the target's thread; qOverload
  // picks between the overloaded slots and signals.
  connect(this, &R::started, &target, qOverload<>(&R::subjectStarted), Qt::QueuedConnection);
  connect(this, &R::finished, &target, qOverload<>(&R::subjectFinished), Qt::QueuedConnection);
  connect(this, &R::canceled, &target, qOverload<>(&R::subjectCanceled), Qt::QueuedConnection);
  connect(this, qOverload<const QString&>(&R::progressed), &target,
          qOverload<const QString&>(&R::subjectProgressed), Qt::QueuedConnection);
  connect(this, qOverload<unsigned int, unsigned int>(&R::progressed), &target,
          qOverload<unsigned int, unsigned int>(&R::subjectProgressed), Qt::QueuedConnection);
}

// Defining it here makes the core cancel reachable as a Qt slot.
void VDXProgressProxy::cancel() { ProgressProxy::cancel(); }

void VDXProgressProxy::notifyStarted(const std::string& message) {
  // Core monitors are told first, on this thread, and only then does the signal go out.
  ProgressProxy::notifyStarted(message);
  emit started();
}

void VDXProgressProxy::notifyFinished(const std::string& message) {
  ProgressProxy::notifyFinished(message);
  emit finished();
}

void VDXProgressProxy::notifyCanceled(const std::string& message) {
  ProgressProxy::notifyCanceled(message);
  emit canceled();
}

void VDXProgressProxy::notifyProgressed(const std::string& message) {
  ProgressProxy::notifyProgressed(message);
  // A report may name a section or a file.
  emit progressed(VDXShownText::text(message));
}

void VDXProgressProxy::notifyProgressed(unsigned int step, unsigned int total) {
  ProgressProxy::notifyProgressed(step, total);
  // The numbers cross unchanged; the receiving relay gets the same step and total.
  emit progressed(step, total);
}

// The texts of start, finish and cancel do not cross, so the receiving side passes the empty
// string on to its core monitors.
void VDXProgressProxy::subjectStarted() { ProgressProxy::subjectStarted(std::string()); }

void VDXProgressProxy::subjectFinished() { ProgressProxy::subjectFinished(std::string()); }

void VDXProgressProxy::subjectCanceled() { ProgressProxy::subjectCanceled(std::string()); }

void VDXProgressProxy::subjectProgressed(const QString& message) {
  // toStdString converts to UTF-8, which is the reverse of how the texts were made when they left.
  ProgressProxy::subjectProgressed(message.toStdString());
}

void VDXProgressProxy::subjectProgressed(unsigned int step, unsigned int total) {
  ProgressProxy::subjectProgressed(step, total);
}
