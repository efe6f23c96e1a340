// VDXToolRun: one run of a slice-editor tool, bound to a scope, so that
// every way out of the run (done, refused, cancelled, an error) ends the
// tool the same way.
#pragma once

#include <functional>

class VDXSliceEditWidgetMediator;
class VDXSliceEditWidgetMediatorDelegate;

// Built right after the tool's activation, it marks the run on the
// editor (beginRun) for its length; at the end of the scope it calls
// `forget` (which clears what the tool held for the run), deactivates the
// tool if it is still active, and then ends the run's mark (endRun).
// Never throws: an error of the deactivation is reported after the
// handler returns.
class VDXToolRun {
 public:
  VDXToolRun(VDXSliceEditWidgetMediatorDelegate& tool, std::function<void()> forget);
  ~VDXToolRun();
  VDXToolRun(const VDXToolRun&) = delete;
  VDXToolRun& operator=(const VDXToolRun&) = delete;

 private:
  VDXSliceEditWidgetMediatorDelegate& tool_;
  VDXSliceEditWidgetMediator& editor_;
  std::function<void()> forget_;
};
