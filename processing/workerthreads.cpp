// The process-wide worker thread count.
#include "processing/workerthreads.h"

#include <atomic>
#include <thread>

namespace {

// 0 stands for the machine's count.
std::atomic<int> chosenCount{0};

}  // namespace

int WorkerThreads::count() {
  const int chosen = chosenCount.load();
  if (chosen > 0) return chosen;
  const unsigned machine = std::thread::hardware_concurrency();
  return machine == 0 ? 1 : static_cast<int>(machine);
}

void WorkerThreads::setCount(int n) { chosenCount.store(n > 0 ? n : 0); }
