// The observer side of progress notification.
#include "foundation/progressmonitor.h"

namespace {

// Clears a monitor's current subject when a delivery ends, however it ends.
class CurrentSubjectScope {
 public:
  // Sets the current subject on entry; the destructor resets it to null, not to an earlier value,
  // so a nested delivery also ends the outer one's current subject.
  CurrentSubjectScope(std::atomic<ProgressSubject*>& current, ProgressSubject& subject)
      : current_(current) {
    current_.store(&subject);
  }
  ~CurrentSubjectScope() { current_.store(nullptr); }
  // Not copyable: a copy would store null into the same atomic a second time.
  CurrentSubjectScope(const CurrentSubjectScope&) = delete;
  CurrentSubjectScope& operator=(const CurrentSubjectScope&) = delete;

 private:
  std::atomic<ProgressSubject*>& current_;
};

}  // namespace

ProgressMonitor::ProgressMonitor() = default;

// std::atomic has no copy constructor, so the copy is written out and currentSubject_ keeps its
// null initializer.
ProgressMonitor::ProgressMonitor(const ProgressMonitor&) {}

// Assignment leaves this monitor's current subject as it was.
ProgressMonitor& ProgressMonitor::operator=(const ProgressMonitor&) { return *this; }

ProgressMonitor::~ProgressMonitor() = default;

void ProgressMonitor::subjectStarted(const std::string&) {}

void ProgressMonitor::subjectFinished(const std::string&) {}

void ProgressMonitor::subjectCanceled(const std::string&) {}

void ProgressMonitor::subjectProgressed(const std::string&) {}

void ProgressMonitor::subjectProgressed(unsigned int, unsigned int) {}

bool ProgressMonitor::hasSubject() const { return currentSubject_.load() != nullptr; }

// A single load; a caller that acts on the result should keep this pointer, because a second call
// may already see null.
ProgressSubject* ProgressMonitor::currentSubject() const { return currentSubject_.load(); }

template <class Handler>
void ProgressMonitor::deliver(ProgressSubject& subject, Handler handler) {
  const CurrentSubjectScope scope(currentSubject_, subject);
  // The handler runs on the delivering thread, before this function returns and the scope clears
  // the subject.
  handler();
}

void ProgressMonitor::subjectStarted(ProgressSubject& subject, const std::string& message) {
  // The unqualified call in the lambda dispatches virtually, so an override in a derived monitor
  // receives it.
  deliver(subject, [&] { subjectStarted(message); });
}

void ProgressMonitor::subjectFinished(ProgressSubject& subject, const std::string& message) {
  deliver(subject, [&] { subjectFinished(message); });
}

void ProgressMonitor::subjectCanceled(ProgressSubject& subject, const std::string& message) {
  deliver(subject, [&] { subjectCanceled(message); });
}

void ProgressMonitor::subjectProgressed(ProgressSubject& subject, const std::string& message) {
  deliver(subject, [&] { subjectProgressed(message); });
}

void ProgressMonitor::subjectProgressed(ProgressSubject& subject, unsigned int step,
                                        unsigned int total) {
  deliver(subject, [&] { subjectProgressed(step, total); });
}
