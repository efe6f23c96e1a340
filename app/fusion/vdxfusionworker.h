// VDXFusionWorker: the worker thread of one normalisation run.
#pragma once

#include <memory>

class QThread;
class VDXFusion;

// Moves the engine to a thread of its own and runs it there at the
// caller's priority; the thread's event loop ends when run() returns,
// however it ends. The engine must outlive the worker. Destroying the
// worker cancels a run still going (VDXFusion::cancel, which the run sees
// between its steps and the registration or warping under way after its
// current set) and waits for the thread, so the engine can then be
// destroyed. Made and destroyed on the GUI thread.
class VDXFusionWorker {
 public:
  explicit VDXFusionWorker(VDXFusion& engine);
  ~VDXFusionWorker();
  VDXFusionWorker(const VDXFusionWorker&) = delete;
  VDXFusionWorker& operator=(const VDXFusionWorker&) = delete;

  // Whether the thread still runs.
  bool isRunning() const;
  // Waits for the thread's end.
  void wait();

 private:
  VDXFusion& engine_;
  std::unique_ptr<QThread> thread_;
};
