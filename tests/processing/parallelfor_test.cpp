// The parallel loop: every item once, reports in order on the calling
// thread, and the first failure passed on after every thread has stopped.
#include "processing/parallelfor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelFor, EveryItemOnceAndReportsInOrderOnTheCaller) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> visits(103);
    std::vector<int> reported;
    const std::thread::id caller = std::this_thread::get_id();
    detail::parallelFor(
        103, 5, threads,
        [&](int first, int last, int worker) {
          EXPECT_LT(worker, threads);
          for (int i = first; i < last; ++i) ++visits[static_cast<std::size_t>(i)];
        },
        [&](int i) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          reported.push_back(i);
        });
    for (const auto& v : visits) EXPECT_EQ(v.load(), 1);
    ASSERT_EQ(reported.size(), 103u);
    for (int i = 0; i < 103; ++i) EXPECT_EQ(reported[static_cast<std::size_t>(i)], i);
  }
}

// Chunks 3 and 7 fail: chunk 3's error comes out, and nothing after it is
// reported.
TEST(ParallelFor, TheFirstFailingChunkWins) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::vector<int> reported;
    try {
      detail::parallelFor(
          10, 1, threads,
          [](int first, int, int) {
            if (first == 3 || first == 7) throw std::runtime_error(std::to_string(first));
          },
          [&](int i) { reported.push_back(i); });
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "3");
    }
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2}));
  }
}

// The threads are joined before the report's error passes out.
TEST(ParallelFor, AFailingReportStopsTheLoop) {
  EXPECT_THROW(detail::parallelFor(
                   1000, 1, 4, [](int, int, int) {},
                   [](int i) {
                     if (i == 2) throw std::logic_error("report");
                   }),
               std::logic_error);
}

}  // namespace

// A report that answers false stops the loop: nothing after it is reported
// and no error passes out; on one thread nothing after it runs either.
TEST(ParallelFor, AReportAnsweringFalseStopsTheLoopQuietly) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::vector<int> reported;
    std::atomic<int> visited{0};
    detail::parallelFor(
        1000, 1, threads, [&](int, int, int) { ++visited; },
        [&](int i) {
          reported.push_back(i);
          return i < 5;
        });
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    if (threads == 1) {
      EXPECT_EQ(visited.load(), 6);
    }
  }
}

// A failing chunk before the stop still passes its error out.
TEST(ParallelFor, AnEarlierFailureOutranksTheStop) {
  EXPECT_THROW(detail::parallelFor(
                   100, 1, 4,
                   [](int first, int, int) {
                     if (first == 1) throw std::runtime_error("chunk");
                   },
                   [](int i) { return i < 50; }),
               std::runtime_error);
}
