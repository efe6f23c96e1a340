// The run shared by the main functions of the benchmark programs: Google
// Benchmark's own main reports a benchmark that failed its check
// (State::SkipWithError), goes on with the others and exits 0 all the same,
// which would let ./bench.sh pass over a wrong result; it also exits 0
// having run nothing, when its filter is not a valid expression or matched
// no benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace detail {

// Hands every report on to the display reporter and keeps, for each run
// that reported an error, "<benchmark> failed: <message>".
class FailureRecordingReporter final : public benchmark::BenchmarkReporter {
 public:
  explicit FailureRecordingReporter(benchmark::BenchmarkReporter& display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred)
        failures_.push_back(run.benchmark_name() + " failed: " + run.error_message);
    display_.ReportRuns(runs);
  }
  void Finalize() override { display_.Finalize(); }

  const std::vector<std::string>& failures() const { return failures_; }

 private:
  benchmark::BenchmarkReporter& display_;
  std::vector<std::string> failures_;
};

}  // namespace detail

// The exit status of a program in which the filter matched no benchmark:
// not a failure of the program (./bench.sh hands one filter to every
// program, and a benchmark lives in one of them), nor a success, since
// nothing ran. 77 is the status that test harnesses read as "skipped".
constexpr int kNoBenchmarkMatched = 77;

// Whether this program's benchmark library can compile the filter: it
// takes a leading '-' as "every benchmark but" and compiles the rest as a
// POSIX extended expression with std::regex.
inline bool benchmarkFilterCompiles(std::string filter) {
  if (!filter.empty() && filter[0] == '-') filter.erase(0, 1);
  try {
    std::regex(filter, std::regex::extended);
  } catch (const std::regex_error&) {
    return false;
  }
  return true;
}

// Runs the benchmarks that the arguments (Google Benchmark's flags, such as
// --benchmark_filter and --benchmark_format) pick and shows them as its
// own main does. Returns the program's exit status: 0; 1 when an argument
// is not understood, the filter is not a valid expression or a benchmark
// failed its check; kNoBenchmarkMatched when the filter matched none. Each
// failed check is then named on the standard error as "<program>:
// <benchmark> failed: <message>", after the benchmarks' output; the library
// says why nothing ran.
inline int runBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The reporter that --benchmark_format picks; the library keeps it.
  detail::FailureRecordingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string filter = benchmark::GetBenchmarkFilter();
  benchmark::Shutdown();
  if (ran == 0) return benchmarkFilterCompiles(filter) ? kNoBenchmarkMatched : 1;
  for (const std::string& failure : reporter.failures())
    std::cerr << argv[0] << ": " << failure << '\n';
  return reporter.failures().empty() ? 0 : 1;
}
