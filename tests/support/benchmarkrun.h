// The run shared by the main functions of the benchmark programs: Google
// Benchmark's own main reports a benchmark that failed its check
// (State::SkipWithError), goes on with the others and exits 0 all the same,
// which would let ./bench.sh pass over a wrong result.
#pragma once

#include <benchmark/benchmark.h>

#include <iostream>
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

// Runs the benchmarks that the arguments (Google Benchmark's flags, such as
// --benchmark_filter and --benchmark_format) pick and shows them as its
// own main does. Returns the program's exit status: 0, or 1 when an
// argument is not understood or a benchmark failed its check; each failure
// is then named on the standard error as "<program>: <benchmark> failed:
// <message>", after the benchmarks' output.
inline int runBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The reporter that --benchmark_format picks; the library keeps it.
  detail::FailureRecordingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const std::string& failure : reporter.failures())
    std::cerr << argv[0] << ": " << failure << '\n';
  return reporter.failures().empty() ? 0 : 1;
}
