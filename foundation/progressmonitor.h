// The observer side of progress notification: a monitor receives the
// start, progress, finish and cancellation of the computations (subjects)
// it is registered with.
#pragma once

#include <atomic>
#include <string>

class ProgressSubject;

// A receiver of progress notifications. Concrete monitors (progress bars,
// status bars, dialogs) override the five handlers, which do nothing here.
// Subjects never call the handlers directly: they call the delivery entries,
// which make the notifying subject the current subject for the length of
// the call, so a handler can tell who is notifying and cancel it.
//
// The current subject is atomic because another thread may read it (to
// cancel the running computation) while the worker thread delivers. A copy
// starts with no current subject: the source's one is only valid inside the
// delivery that set it.
class ProgressMonitor {
 public:
  ProgressMonitor();
  ProgressMonitor(const ProgressMonitor&);
  ProgressMonitor& operator=(const ProgressMonitor&);
  virtual ~ProgressMonitor();

  virtual void subjectStarted(const std::string& message);
  virtual void subjectFinished(const std::string& message);
  virtual void subjectCanceled(const std::string& message);
  virtual void subjectProgressed(const std::string& message);
  // `step` steps out of `total` are done.
  virtual void subjectProgressed(unsigned int step, unsigned int total);

  // True while a notification is being delivered to this monitor.
  bool hasSubject() const;
  // The subject whose notification is being delivered; null outside a delivery.
  ProgressSubject* currentSubject() const;

  // Delivery entries: each calls the matching handler with `subject` as the
  // current subject, then clears the current subject (even when the handler
  // throws).
  void subjectStarted(ProgressSubject& subject, const std::string& message);
  void subjectFinished(ProgressSubject& subject, const std::string& message);
  void subjectCanceled(ProgressSubject& subject, const std::string& message);
  void subjectProgressed(ProgressSubject& subject, const std::string& message);
  void subjectProgressed(ProgressSubject& subject, unsigned int step, unsigned int total);

 private:
  template <class Handler>
  void deliver(ProgressSubject& subject, Handler handler);

  std::atomic<ProgressSubject*> currentSubject_{nullptr};
};
