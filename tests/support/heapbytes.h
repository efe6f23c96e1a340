// The heap a benchmark's objects hold: what the allocator has handed out
// and not had back, in every arena.
#pragma once

#include <malloc.h>

inline double heapBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}
