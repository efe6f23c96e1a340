// VDXStepGuard: one undo step opened for the length of a scope, so that an
// error or an early return never leaves a step half recorded.
#pragma once

class VDXActionHistory;

// The constructor opens a step; close() records it. A guard destroyed
// without close() (an exception unwinding, an early return) aborts the step
// instead: the actions pushed so far are reverted and destroyed, and the
// history is as before the guard. Inside the guard, record each action as
// it is applied (push(action, true)), so that everything applied is in the
// step and is taken back.
class VDXStepGuard {
 public:
  // The history's openStep(), whose UsageError passes on.
  explicit VDXStepGuard(VDXActionHistory& history);
  // Aborts the step unless close() ran; never throws.
  ~VDXStepGuard();
  VDXStepGuard(const VDXStepGuard&) = delete;
  VDXStepGuard& operator=(const VDXStepGuard&) = delete;

  // The history's closeStep().
  void close();

 private:
  VDXActionHistory& history_;
  bool open_;
};
