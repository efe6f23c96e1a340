// Named processor-time stopwatches that report their totals on standard
// output.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

// A set of stopwatches keyed by label, measuring processor time in clock
// ticks (1 000 000 per second). Each label accumulates the intervals from
// its start to its stop; the report lists every stopped label in label
// order with its seconds and its share of the total, then the total when
// there are at least two labels. The report is printed again when the
// stopwatch is destroyed, so a static stopwatch reports at program exit.
// Single-threaded: print from one thread only.
class Stopwatch {
 public:
  using Clock = std::clock_t (*)();

  // `clock` reads the processor time; tests pass a scripted one.
  explicit Stopwatch(Clock clock = &std::clock);
  ~Stopwatch();
  Stopwatch(const Stopwatch&) = delete;
  Stopwatch& operator=(const Stopwatch&) = delete;

  // Records the current time as the start of `label` (a restart overwrites).
  void start(const std::string& label);
  // Adds the time since the start of `label` to its total; a label that was
  // never started counts from time 0.
  void stop(const std::string& label);

  // Writes "<label>: <seconds> sec (<percent>%)" per stopped label and
  // "Total: <seconds>" for two labels or more; nothing when none stopped.
  // The percentages are not numbers when every total is 0.
  void print() const;

 private:
  Clock clock_;
  std::map<std::string, std::int64_t> startTicks_;
  std::map<std::string, std::int64_t> totalTicks_;
};
