// A monitor that is itself a subject: it relays what one computation
// reports to its own monitors and forwards a cancellation back.
#pragma once

#include <string>

#include "foundation/progressmonitor.h"
#include "foundation/progresssubject.h"

// Observes a computation and passes each notification on through its own
// (virtual) notify calls, so a subclass that overrides a notification, such
// as a bridge to toolkit signals, receives the relayed ones too.
//
// cancel() may be called from another thread than the notifying one: it
// cancels the subject being delivered at that moment, if any, and always
// sets the proxy's own flag. A copy starts fresh in both roles.
class ProgressProxy : public ProgressMonitor, public ProgressSubject {
 public:
  ProgressProxy();
  ~ProgressProxy() override;

  using ProgressMonitor::subjectCanceled;
  using ProgressMonitor::subjectFinished;
  using ProgressMonitor::subjectProgressed;
  using ProgressMonitor::subjectStarted;

  void subjectStarted(const std::string& message) override;
  void subjectFinished(const std::string& message) override;
  void subjectCanceled(const std::string& message) override;
  void subjectProgressed(const std::string& message) override;
  void subjectProgressed(unsigned int step, unsigned int total) override;

  void cancel() override;
};
