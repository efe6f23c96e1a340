// VDXToolRun: one run of a slice-editor tool, bound to a scope, so that
// every way out of the run (done, refused, cancelled, an error) ends the
// tool the same way.
#pragma once

#include <functional>

class VDXImageWidgetMediatorDelegate;

// Built right after the tool's activation; at the end of the scope it
// calls `forget` (which clears what the tool held for the run) and then
// deactivates the tool if it is still active. Never throws: an error of
// the deactivation is reported after the handler returns.
class VDXToolRun {
 public:
  VDXToolRun(VDXImageWidgetMediatorDelegate& tool, std::function<void()> forget);
  ~VDXToolRun();
  VDXToolRun(const VDXToolRun&) = delete;
  VDXToolRun& operator=(const VDXToolRun&) = delete;

 private:
  VDXImageWidgetMediatorDelegate& tool_;
  std::function<void()> forget_;
};
