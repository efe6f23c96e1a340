// The observed side of progress notification.
#include "foundation/progresssubject.h"

#include <algorithm>

ProgressSubject::ProgressSubject() = default;

// Neither member is copied: the monitors registered with the source, and std::atomic cannot be
// copied.
ProgressSubject::ProgressSubject(const ProgressSubject&) {}

ProgressSubject& ProgressSubject::operator=(const ProgressSubject& other) {
  // Self-assignment keeps both the monitors and the flag; any other assignment drops them.
  if (this != &other) {
    monitors_.clear();
    canceled_.store(false);
  }
  return *this;
}

ProgressSubject::~ProgressSubject() = default;

void ProgressSubject::addMonitor(ProgressMonitor& monitor) {
  // A linear search keeps each monitor once, so adding costs O(monitors) and a second add is
  // ignored.
  if (std::find(monitors_.begin(), monitors_.end(), &monitor) == monitors_.end())
    monitors_.push_back(&monitor);
}

void ProgressSubject::removeMonitor(ProgressMonitor& monitor) {
  const auto found = std::find(monitors_.begin(), monitors_.end(), &monitor);
  if (found != monitors_.end()) monitors_.erase(found);
}

// Only sets the flag; the computation notices at its next isCanceled() poll, and no monitor is
// notified here.
void ProgressSubject::cancel() { canceled_.store(true); }

bool ProgressSubject::isCanceled() const { return canceled_.load(); }

// Leaves the monitor list as it is.
void ProgressSubject::reset() { canceled_.store(false); }

template <class Delivery>
void ProgressSubject::deliver(Delivery delivery) {
  // By position, not by iterator: handlers may add or remove monitors.
  for (std::size_t i = 0; i < monitors_.size(); ++i) delivery(*monitors_[i]);
}

void ProgressSubject::notifyStarted(const std::string& message) {
  // Passes *this so that the monitor's delivery entry makes this subject current while its handler
  // runs.
  deliver([&](ProgressMonitor& m) { m.subjectStarted(*this, message); });
}

void ProgressSubject::notifyFinished(const std::string& message) {
  deliver([&](ProgressMonitor& m) { m.subjectFinished(*this, message); });
}

void ProgressSubject::notifyCanceled(const std::string& message) {
  deliver([&](ProgressMonitor& m) { m.subjectCanceled(*this, message); });
}

void ProgressSubject::notifyProgressed(unsigned int step, unsigned int total) {
  deliver([&](ProgressMonitor& m) { m.subjectProgressed(*this, step, total); });
}

void ProgressSubject::notifyProgressed(const std::string& message) {
  deliver([&](ProgressMonitor& m) { m.subjectProgressed(*this, message); });
}

void ProgressSubject::print(std::ostream& os, const std::string& name) const {
  os << name << std::endl;
  // Prints only the count, not the monitors.
  os << "Monitors: " << monitors_.size() << std::endl;
}
