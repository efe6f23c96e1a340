// Several computations, run one after another by their user, presented to
// monitors as one job whose progress runs once from 0 to 100.
#pragma once

#include <string>
#include <vector>

#include "foundation/progressmonitor.h"
#include "foundation/progresssubject.h"

// A subject made of subjects. The chain monitors each of its subjects and
// re-notifies its own monitors: the start of the first subject and the
// finish of the last start and finish the job, every cancellation and every
// message pass through, and a step of subject i of n becomes
//   100·i/n + 100·step/(n·total)  out of 100,
// both quotients truncated separately (so three subjects end at 99; the
// forwarded finish closes the job). A total of 0 adds nothing for the step.
// Notifications from a subject that is not in the chain start, finish and
// step nothing. Subjects are not owned.
//
// cancel() cancels the subject being delivered, if any, and leaves the
// chain's own flag alone; outside a delivery it does nothing.
class ProgressChain : public virtual ProgressSubject, private ProgressMonitor {
 public:
  ProgressChain();
  ~ProgressChain() override;

  // Appends `subject` (a subject added twice stands twice) and registers the
  // chain as its monitor.
  void addSubject(ProgressSubject& subject);
  // Removes the first occurrence of `subject` and unregisters the chain from it.
  void removeSubject(ProgressSubject& subject);
  // Forgets every subject without unregistering from them.
  void clear();

  void cancel() override;

  // The handlers, called by the subjects' deliveries; a direct call, outside
  // a delivery, comes from no subject of the chain.
  void subjectStarted(const std::string& message) override;
  void subjectFinished(const std::string& message) override;
  void subjectCanceled(const std::string& message) override;
  void subjectProgressed(const std::string& message) override;
  void subjectProgressed(unsigned int step, unsigned int total) override;

 private:
  std::vector<ProgressSubject*> subjects_;
};
