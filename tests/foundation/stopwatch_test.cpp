#include "foundation/stopwatch.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include "support/coutcapture.h"

namespace {

// The processor clock as the test sets it.
std::clock_t scriptedNow = 0;
std::clock_t scriptedClock() { return scriptedNow; }

// Runs `label` from tick `from` to tick `to` on `watch`.
void measure(Stopwatch& watch, const std::string& label, std::clock_t from, std::clock_t to) {
  scriptedNow = from;
  watch.start(label);
  scriptedNow = to;
  watch.stop(label);
}

// What a scripted stopwatch prints at its destruction after `run`.
std::string reportOf(const std::function<void(Stopwatch&)>& run) {
  CoutCapture out;
  {
    Stopwatch watch(&scriptedClock);
    run(watch);
  }
  return out.text();
}

TEST(Stopwatch, OneLabelPrintsItsShareAndNoTotal) {
  EXPECT_EQ(reportOf([](Stopwatch& watch) { measure(watch, "optimal", 1000, 251000); }),
            "optimal: 0.25 sec (100%)\n");
}

// Each label alone passes 2^31 ticks: the total must not wrap.
TEST(Stopwatch, TotalsBeyond32BitsOfTicks) {
  EXPECT_EQ(reportOf([](Stopwatch& watch) {
              measure(watch, "cost loop", 0, 2000000000);
              measure(watch, "while loop", 2000000000, 4000000000);
            }),
            "cost loop: 2000 sec (50%)\n"
            "while loop: 2000 sec (50%)\n"
            "Total: 4000\n");
}

TEST(Stopwatch, AccumulatesIntervalsPerLabelInLabelOrder) {
  const auto run = [](Stopwatch& watch) {
    measure(watch, "b", 0, 100000);
    // The second start of "a" replaces the first.
    watch.start("a");
    measure(watch, "a", 100000, 400000);
    measure(watch, "b", 400000, 500000);
    measure(watch, "B", 600000, 600000);
    // A label that is started but never stopped is not reported.
    watch.start("never stopped");
    // A label stopped without a start counts from tick 0.
    scriptedNow = 200000;
    watch.stop("Z");
  };
  EXPECT_EQ(reportOf(run),
            "B: 0 sec (0%)\n"
            "Z: 0.2 sec (28.5714%)\n"
            "a: 0.3 sec (42.8571%)\n"
            "b: 0.2 sec (28.5714%)\n"
            "Total: 0.7\n");
}

TEST(Stopwatch, AllZeroTimesGiveAPercentageThatIsNotANumber) {
  const std::string text = reportOf([](Stopwatch& watch) { measure(watch, "x", 5, 5); });
  EXPECT_EQ(text.rfind("x: 0 sec (", 0), 0u) << text;
  EXPECT_NE(text.find("nan%)\n"), std::string::npos) << text;
}

TEST(Stopwatch, PrintsOnRequestAndAgainWhenDestroyed) {
  EXPECT_EQ(reportOf([](Stopwatch& watch) {
              measure(watch, "optimal", 0, 500000);
              watch.print();
            }),
            "optimal: 0.5 sec (100%)\n"
            "optimal: 0.5 sec (100%)\n");
  EXPECT_EQ(reportOf([](Stopwatch& watch) {
              watch.start("started only");
              watch.print();
            }),
            "");
}

TEST(Stopwatch, DefaultClockIsTheProcessorClock) {
  CoutCapture out;
  {
    Stopwatch watch;
    watch.start("work");
    watch.stop("work");
  }
  EXPECT_EQ(out.text().rfind("work: ", 0), 0u) << out.text();
}

}  // namespace
