// The guard that refuses a computation whose working memory the machine
// cannot hold, before it allocates.
// Internal to statistics/.
#pragma once

namespace detail {

// The physical memory of the machine in bytes (sysconf), or the figure a
// test has put in its place.
class MemoryBudget {
 public:
  static unsigned long long physicalBytes();
  // Puts `bytes` in place of the machine's figure; 0 returns to it. For
  // tests only; not synchronised.
  static void fakePhysicalBytes(unsigned long long bytes);
  // Throws SizeError (where, what) when count x count x copies elements of
  // `elementBytes` bytes (computed without overflow) exceed half the
  // physical memory.
  static void require(unsigned long long count, unsigned long long copies,
                      unsigned long long elementBytes, const char* where, const char* what);
};

}  // namespace detail
