// VDXEventBatchGuard: one event batch opened for the length of a scope.
#pragma once

// The constructor opens the batch; close() ends it (every client's
// atEventBatchEnd() runs, and its errors pass on). A guard destroyed
// without close() ends the batch too, so an error never leaves the
// program-wide flag on; errors of the clients' refresh are then dropped,
// since another error is already on its way.
class VDXEventBatchGuard {
 public:
  // VDXEventClient::enableEventBatch(true), whose UsageError passes on.
  VDXEventBatchGuard();
  ~VDXEventBatchGuard();
  VDXEventBatchGuard(const VDXEventBatchGuard&) = delete;
  VDXEventBatchGuard& operator=(const VDXEventBatchGuard&) = delete;

  void close();

 private:
  bool open_;
};
