// The peak resident memory of the process over a stretch of a benchmark,
// through the kernel's resettable high-water mark.
#pragma once

#include <fstream>
#include <string>

// Starts a new high-water mark (Linux: writing 5 to clear_refs).
inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The high-water mark of resident memory since the reset, in MB (VmHWM).
inline double peakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}
