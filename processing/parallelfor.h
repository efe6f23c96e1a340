// The parallel loop of the long computations (filters over volumes, shape
// statistics): a range of independent items cut into chunks that
// WorkerThreads::count() threads take in order.
#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>

namespace detail {

// Runs task(chunk, worker) for chunk = 0 .. chunks - 1 on up to `threads`
// threads (worker = 0 .. threads - 1 tells a thread's scratch apart), each
// chunk once; the threads take the chunks in increasing order. done(chunk)
// runs on the calling thread, in chunk order, once that chunk and every
// earlier one has finished. The calling thread only waits and reports, so
// notifications reach their monitors on the thread that asked for them.
//
// Errors: the first failing chunk (in chunk order) stops the taking of new
// chunks; once every thread has stopped, its exception passes out (or that
// of an earlier done()). Chunks before it have all finished; later ones may
// or may not have run. With one thread (or when no thread can be started)
// everything runs on the calling thread, chunk after chunk.
void runChunks(int chunks, int threads, const std::function<void(int, int)>& task,
               const std::function<void(int)>& done);

// body(first, last, worker) over items [0, n) in chunks of `grain` items;
// after(i) on the calling thread for every item i in increasing order, once
// items 0 .. i are done. Results are independent of the thread count as
// long as each item is computed on its own. An `after` that returns bool
// stops the loop by returning false (a cancel): no later after() runs, the
// threads take no new chunk, and the loop returns once they have stopped;
// an earlier failing chunk's error still passes out.
template <class Body, class After>
void parallelFor(int n, int grain, int threads, const Body& body, const After& after) {
  if (n <= 0) return;
  grain = std::max(1, grain);
  const int chunks = (n - 1) / grain + 1;
  struct Stopped {};
  try {
    runChunks(
        chunks, threads,
        [&](int chunk, int worker) {
          const int first = chunk * grain;
          body(first, std::min(n, first + grain), worker);
        },
        [&](int chunk) {
          const int first = chunk * grain;
          const int last = std::min(n, first + grain);
          for (int i = first; i < last; ++i) {
            if constexpr (std::is_same_v<decltype(after(i)), bool>) {
              if (!after(i)) throw Stopped{};
            } else {
              after(i);
            }
          }
        });
  } catch (const Stopped&) {
  }
}

template <class Body>
void parallelFor(int n, int grain, int threads, const Body& body) {
  parallelFor(n, grain, threads, body, [](int) {});
}

}  // namespace detail
