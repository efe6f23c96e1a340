// The peak resident memory a stretch of a benchmark adds to the process,
// through the kernel's resettable high-water mark.
#pragma once

#include <fstream>
#include <string>

// A field of /proc/self/status in MB ("VmHWM:", "VmRSS:").
inline double statusMB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// Starts a new high-water mark at the present resident memory (Linux:
// writing 5 to clear_refs) and returns that memory in MB.
inline double resetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusMB("VmRSS:");
}

// How far the high-water mark rose above `base` since the reset, in MB.
inline double peakMemoryMB(double base) { return statusMB("VmHWM:") - base; }
