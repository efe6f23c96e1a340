// The process-wide choice of the kernels' instruction set.
#include "numex/widevectors.h"

#include <atomic>

namespace {

std::atomic<bool> allowed{true};

bool processorHasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace

bool WideVectors::enabled() { return allowed.load() && processorHasAvx2(); }

void WideVectors::setAllowed(bool value) { allowed.store(value); }
