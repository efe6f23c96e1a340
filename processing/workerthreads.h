// WorkerThreads: the number of threads the parallel loops run on (the
// isotropy filter; the density maps, spline fits and warps of the shape
// statistics).
#pragma once

// One process-wide count. Every parallel loop splits its work into items
// whose results do not depend on which thread computes them, so the count
// changes the speed and never a result. The default is the machine's
// hardware concurrency (1 when unknown). Reading and setting are safe from
// any thread; a change applies to loops started after it.
class WorkerThreads {
 public:
  // The count in use, at least 1.
  static int count();
  // n >= 1 fixes the count; n <= 0 returns to the machine's.
  static void setCount(int n);
};
