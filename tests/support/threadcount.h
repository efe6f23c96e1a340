// Fixes the worker thread count of the parallel loops for a scope.
#pragma once

#include "processing/workerthreads.h"

// Sets WorkerThreads to n for its lifetime, then back to the machine's.
class ThreadCount {
 public:
  explicit ThreadCount(int n) { WorkerThreads::setCount(n); }
  ~ThreadCount() { WorkerThreads::setCount(0); }
  ThreadCount(const ThreadCount&) = delete;
  ThreadCount& operator=(const ThreadCount&) = delete;
};
