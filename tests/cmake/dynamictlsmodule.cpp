// A library with one thread_local variable, loaded at run time by the
// sanitizer options' test: the dynamic linker gives each thread that uses
// the variable a heap block of its own for it.
#include <cstdlib>

namespace {
thread_local void* held = nullptr;
}  // namespace

extern "C" {

// Stores in the calling thread's block the only pointer to a new heap
// block, and returns the thread's block.
void* holdInThreadLocal() {
  held = std::malloc(64);
  return &held;
}

void releaseThreadLocal() {
  std::free(held);
  held = nullptr;
}

}  // extern "C"
