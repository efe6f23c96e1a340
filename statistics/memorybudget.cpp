// The physical memory figure and the guard on square working arrays.
#include "statistics/memorybudget.h"

#include <unistd.h>

#include "foundation/sizeerror.h"

namespace detail {

namespace {

// Zero means no figure is faked, and physicalBytes asks the system.
unsigned long long fakedBytes = 0;

}  // namespace

unsigned long long MemoryBudget::physicalBytes() {
  if (fakedBytes != 0) return fakedBytes;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // When sysconf cannot tell, the figure is the largest value, so require then refuses only on
  // overflow.
  if (pages <= 0 || pageSize <= 0) return ~0ULL;
  return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
}

void MemoryBudget::fakePhysicalBytes(unsigned long long bytes) { fakedBytes = bytes; }

void MemoryBudget::require(unsigned long long count, unsigned long long copies,
                           unsigned long long elementBytes, const char* where, const char* what) {
  unsigned long long bytes = 0;
  // The size is count times count times copies times elementBytes, each product checked. Example:
  // count 10000, copies 2 and 8 bytes give 1.6e9 bytes, refused below 3.2e9 bytes of physical
  // memory.
  const bool overflow = __builtin_mul_overflow(count, count, &bytes) ||
                        __builtin_mul_overflow(bytes, copies, &bytes) ||
                        __builtin_mul_overflow(bytes, elementBytes, &bytes);
  if (overflow || bytes > physicalBytes() / 2) throwError<SizeError>(where, what);
}

}  // namespace detail
