// The leak check of the sanitizer build, on the thread_local blocks of a
// library loaded at run time.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// The library of dynamictlsmodule.cpp, loaded for the test's length.
class DynamicTlsModule {
 public:
  DynamicTlsModule() : handle_(::dlopen(path().c_str(), RTLD_NOW)) {
    if (handle_ == nullptr) throw std::runtime_error(::dlerror());
    hold_ = reinterpret_cast<void* (*)()>(::dlsym(handle_, "holdInThreadLocal"));
    release_ = reinterpret_cast<void (*)()>(::dlsym(handle_, "releaseThreadLocal"));
    if (hold_ == nullptr || release_ == nullptr) throw std::runtime_error(::dlerror());
  }
  ~DynamicTlsModule() { ::dlclose(handle_); }
  DynamicTlsModule(const DynamicTlsModule&) = delete;
  DynamicTlsModule& operator=(const DynamicTlsModule&) = delete;

  std::uintptr_t hold() const { return reinterpret_cast<std::uintptr_t>(hold_()); }
  void release() const { release_(); }

 private:
  // Beside the test program, where its CMakeLists.txt builds it.
  static std::filesystem::path path() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libdynamictlsmodule.so";
  }

  void* const handle_;
  void* (*hold_)() = nullptr;
  void (*release_)() = nullptr;
};

// A thread whose block of the module's variable holds the only pointer to
// a heap block until the thread is destroyed.
class HoldingThread {
 public:
  explicit HoldingThread(const DynamicTlsModule& module)
      : thread_([this, &module] {
          placed_.set_value(module.hold());
          released_.get_future().wait();
          module.release();
        }),
        block_(placedBlock_.get()) {}
  ~HoldingThread() {
    released_.set_value();
    thread_.join();
  }
  HoldingThread(const HoldingThread&) = delete;
  HoldingThread& operator=(const HoldingThread&) = delete;

  // The address of the thread's block.
  std::uintptr_t block() const { return block_; }

 private:
  std::promise<std::uintptr_t> placed_;
  std::future<std::uintptr_t> placedBlock_ = placed_.get_future();
  std::promise<void> released_;
  std::thread thread_;
  const std::uintptr_t block_;
};

}  // namespace

// The sanitizer's runtime reads the 16 bytes before a block that starts 16
// bytes into a page as the block's size and start, which on its own heap
// are the allocator's header: the leak check then scanned a range from a
// low address and crashed. Each thread's block is a new 32-byte block of
// that heap, so about one in 128 starts there.
TEST(SanitizerOptions, TheLeakCheckScansThreadLocalBlocksStarting16BytesIntoAPage) {
  constexpr std::uintptr_t kPage = 4096;  // the runtime's own constant
  constexpr int kMaxThreads = 20000;
  const DynamicTlsModule module;
  std::unique_ptr<HoldingThread> holder;
  for (int started = 0; started < kMaxThreads && holder == nullptr; ++started) {
    auto thread = std::make_unique<HoldingThread>(module);
    if (thread->block() % kPage == 16) holder = std::move(thread);
  }
  ASSERT_NE(holder, nullptr) << "No thread's block started 16 bytes into a page";
  // Reachable only through the holder's block: neither a crash nor a leak.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
