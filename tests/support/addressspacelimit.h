// A limit on the address space of this process for the length of a scope:
// its present size plus a headroom, so that code asking for more memory
// than a test allows fails at once instead of filling the machine.
#pragma once

#include <sys/resource.h>

#include <cstdint>

#include "foundation/system.h"

// Lowers the soft limit of RLIMIT_AS, then puts it back. Every mapping
// counts, reserved or touched: threads started inside the scope need room
// for their stacks and allocator arenas, so keep the headroom at a few
// hundred MiB.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::uint64_t headroom) {
    getrlimit(RLIMIT_AS, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = static_cast<rlim_t>(System::mappedMemory() + headroom);
    if (previous_.rlim_max != RLIM_INFINITY && limited.rlim_cur > previous_.rlim_max)
      limited.rlim_cur = previous_.rlim_max;
    setrlimit(RLIMIT_AS, &limited);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &previous_); }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

  // Whether memory the limit refuses reaches the code as std::bad_alloc.
  // AddressSanitizer's allocator ends the process instead, so a test of
  // what code does with a failed allocation runs in the other builds only.
  static constexpr bool failedAllocationsThrow() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
  }

 private:
  rlimit previous_{};
};
