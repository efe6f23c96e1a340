// The runtime options every program of the sanitizer build starts with;
// ASAN_OPTIONS still overrides each of them.
//
// intercept_tls_get_addr=0: the runtime of clang 14 records each thread's
// block of a run-time loaded library's thread_local variables for the leak
// check. It guesses the block's size from the 16 bytes before it whenever
// the block starts 16 bytes into a page, as an older C library laid its
// blocks out. A block from the sanitizer's own heap has the allocator's
// header there instead, read as a range of tens of gigabytes from a low
// address: the leak check crashed on it ("Tracer caught signal 11") in
// about one run of an OpenGL test program in eight. Without the
// interception those blocks are still scanned, as memory the dynamic
// linker allocated.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
