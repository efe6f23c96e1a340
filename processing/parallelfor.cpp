// The chunk runner behind the parallel loops.
#include "processing/parallelfor.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace detail {

namespace {

// Worker 0 runs every chunk on the calling thread, with each chunk's done straight after it; an
// exception from either passes out at once, so no later chunk runs.
void runInline(int chunks, const std::function<void(int, int)>& task,
               const std::function<void(int)>& done) {
  for (int chunk = 0; chunk < chunks; ++chunk) {
    task(chunk, 0);
    done(chunk);
  }
}

// What the threads of one run share: the next chunk to take, the chunks
// finished, and the first failure.
class ChunkBoard {
 public:
  // finished_ holds one flag per chunk, all false at the start.
  explicit ChunkBoard(int chunks) : chunks_(chunks), finished_(static_cast<std::size_t>(chunks)) {}

  // The next chunk, or -1 once all are taken or the run stops.
  int take() {
    // The stop flag is tested before the counter, so after a failure or join no new chunk is
    // handed out; the counter may grow past chunks_, which only yields -1.
    if (stopped_.load()) return -1;
    const int chunk = next_.fetch_add(1);
    return chunk < chunks_ ? chunk : -1;
  }
  void finish(int chunk, std::exception_ptr error) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The error kept is the one with the lowest chunk number, not the first in time;
      // failedChunk_ equal to chunks_ means no chunk has failed.
      if (error && chunk < failedChunk_) {
        failedChunk_ = chunk;
        error_ = error;
      }
      finished_[static_cast<std::size_t>(chunk)] = true;
    }
    if (error) stopped_.store(true);
    changed_.notify_all();
  }
  void leave() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // When working_ reaches 0, awaitSuccess wakes even for a chunk that will never finish,
      // instead of waiting forever.
      --working_;
    }
    changed_.notify_all();
  }
  void enter() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++working_;
  }
  void stop() { stopped_.store(true); }
  // Waits until the chunk has finished (true, and it did not fail) or can
  // no longer finish (false).
  bool awaitSuccess(int chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock,
                  [&] { return finished_[static_cast<std::size_t>(chunk)] || working_ == 0; });
    // True only when the chunk finished and neither it nor an earlier chunk failed: with chunk 2
    // failed, chunk 1 finished gives true and chunk 2 gives false.
    return finished_[static_cast<std::size_t>(chunk)] && chunk < failedChunk_;
  }
  int failedChunk() const { return failedChunk_; }
  std::exception_ptr error() const { return error_; }

 private:
  const int chunks_;
  std::atomic<int> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> finished_;
  int working_ = 0;
  // This initialiser reads chunks_, which is declared earlier and so is already set.
  int failedChunk_ = chunks_;
  std::exception_ptr error_;
};

// Joins the threads on every way out.
class ThreadGroup {
 public:
  explicit ThreadGroup(ChunkBoard& board) : board_(board) {}
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;
  ~ThreadGroup() { join(); }

  // Starts a thread; false when the system refuses one.
  template <class F>
  bool start(F f) {
    // The thread is counted before it exists, so its leave() can never bring working_ below zero;
    // a refused start undoes the count.
    board_.enter();
    try {
      threads_.emplace_back(f);
      return true;
    } catch (const std::system_error&) {
      board_.leave();
      return false;
    }
  }
  bool empty() const { return threads_.empty(); }
  void join() {
    // Stopping first makes the threads finish their current chunk and take no new one, so the
    // joins end.
    board_.stop();
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  ChunkBoard& board_;
  std::vector<std::thread> threads_;
};

}  // namespace

void runChunks(int chunks, int threads, const std::function<void(int, int)>& task,
               const std::function<void(int)>& done) {
  if (chunks <= 0) return;
  // Threads beyond the chunk count would find nothing to take.
  threads = std::min(threads, chunks);
  if (threads <= 1) {
    runInline(chunks, task, done);
    return;
  }
  ChunkBoard board(chunks);
  std::exception_ptr doneError;
  int doneFailure = chunks;
  {
    ThreadGroup group(board);
    for (int worker = 0; worker < threads; ++worker) {
      // The worker captures board and task by reference; the group's join before leaving this
      // block keeps both alive for every thread.
      const bool started = group.start([&board, &task, worker] {
        for (int chunk = board.take(); chunk >= 0; chunk = board.take()) {
          std::exception_ptr error;
          try {
            task(chunk, worker);
          } catch (...) {
            error = std::current_exception();
          }
          board.finish(chunk, error);
        }
        board.leave();
      });
      if (!started) break;
    }
    // No thread could start: everything runs inline, and the board goes unused.
    if (group.empty()) {
      runInline(chunks, task, done);
      return;
    }
    // done runs in chunk order, each only once awaitSuccess has confirmed its chunk; the first
    // false ends the reporting.
    for (int chunk = 0; chunk < chunks; ++chunk) {
      if (!board.awaitSuccess(chunk)) break;
      try {
        done(chunk);
      } catch (...) {
        doneError = std::current_exception();
        doneFailure = chunk;
        break;
      }
    }
    // Joining before any rethrow keeps a thread from still running task while the exception
    // leaves.
    group.join();
  }
  if (doneError && doneFailure < board.failedChunk()) std::rethrow_exception(doneError);
  if (board.error()) std::rethrow_exception(board.error());
  if (doneError) std::rethrow_exception(doneError);
}

}  // namespace detail
