// The observed side of progress notification: a long computation derives
// from ProgressSubject, tells its monitors how it runs, and polls a
// canceled flag that anyone may set.
#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/progressmonitor.h"

// A computation that reports its course. By convention it calls
// notifyStarted before its first step, notifyProgressed as steps complete,
// polls isCanceled() between steps (and stops without notifyFinished once it
// is set), and calls notifyFinished when it completes.
//
// Monitors are not owned: whoever registers one keeps it alive, or removes
// it, while the subject may notify. The canceled flag is atomic so that
// another thread may cancel while the computation polls; the monitor list
// may change only while no notification is under way on another thread.
// A copy or an assigned subject starts fresh: no monitors, not canceled.
class ProgressSubject {
 public:
  ProgressSubject();
  ProgressSubject(const ProgressSubject&);
  ProgressSubject& operator=(const ProgressSubject&);
  virtual ~ProgressSubject();

  // Appends `monitor` unless it is already registered.
  virtual void addMonitor(ProgressMonitor& monitor);
  // Removes `monitor`, keeping the order of the others; ignores an unknown one.
  virtual void removeMonitor(ProgressMonitor& monitor);
  // Asks the computation to stop at its next poll.
  virtual void cancel();

  // Each delivers to every monitor in registration order. The monitor count
  // is read again before each step, so a monitor added by a handler is
  // reached in the same walk and a removal shifts the later ones.
  virtual void notifyStarted(const std::string& message);
  virtual void notifyFinished(const std::string& message);
  virtual void notifyCanceled(const std::string& message);
  virtual void notifyProgressed(unsigned int step, unsigned int total);
  virtual void notifyProgressed(const std::string& message);

  bool isCanceled() const;
  // Clears the canceled flag, so the computation can run again.
  void reset();

  // Writes `name` and "Monitors: <count>", one line each.
  void print(std::ostream& os, const std::string& name) const;

 private:
  template <class Delivery>
  void deliver(Delivery delivery);

  std::vector<ProgressMonitor*> monitors_;
  std::atomic<bool> canceled_{false};
};
