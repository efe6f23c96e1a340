// Named processor-time stopwatches.
#include "foundation/stopwatch.h"

#include <iostream>

namespace {

const double ticksPerSecond = 1000000.0;

}  // namespace

Stopwatch::Stopwatch(Clock clock) : clock_(clock) {}

Stopwatch::~Stopwatch() { print(); }

void Stopwatch::start(const std::string& label) { startTicks_[label] = clock_(); }

void Stopwatch::stop(const std::string& label) {
  const std::int64_t now = clock_();
  totalTicks_[label] += now - startTicks_[label];
}

void Stopwatch::print() const {
  // 64-bit: a stopwatch that lives for the whole run passes 2^31 ticks
  // after about 36 minutes of processor time.
  std::int64_t total = 0;
  for (const auto& entry : totalTicks_) total += entry.second;
  for (const auto& entry : totalTicks_) {
    const double ticks = static_cast<double>(entry.second);
    std::cout << entry.first << ": " << ticks / ticksPerSecond << " sec"
              << " (" << ticks * 100.0 / static_cast<double>(total) << "%)" << std::endl;
  }
  if (totalTicks_.size() >= 2)
    std::cout << "Total: " << static_cast<double>(total) / ticksPerSecond << std::endl;
}
