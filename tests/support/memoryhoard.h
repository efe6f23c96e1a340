// Takes what memory the allocator can still give, so that code run
// meanwhile finds none for a block of 32 KiB or more, while small blocks
// (the strings of an error message) can still be had.
#pragma once

#include <cstddef>
#include <cstdlib>

// Use under an AddressSpaceLimit, which bounds what there is to take, in a
// build whose refused allocations throw
// (AddressSpaceLimit::failedAllocationsThrow).
//
// take() first sets kReserveBlocks blocks of kReserveBytes aside, each
// followed by a block that stays taken, so that the reserve's blocks cannot
// merge into large ones once freed; then takes every block the allocator
// gives, from 16 MiB down to kRefusedBytes, each size until it is refused;
// then frees the reserve and takes again every block of kRefusedBytes that
// its freeing made. Afterwards no block of kRefusedBytes or more can be
// had, and small ones come from the reserve (256 KiB in all). release()
// (and the destructor) gives everything back.
class MemoryHoard {
 public:
  static constexpr std::size_t kRefusedBytes = std::size_t(32) << 10;
  static constexpr std::size_t kReserveBytes = std::size_t(4) << 10;
  static constexpr int kReserveBlocks = 64;

  MemoryHoard() = default;
  ~MemoryHoard() { release(); }
  MemoryHoard(const MemoryHoard&) = delete;
  MemoryHoard& operator=(const MemoryHoard&) = delete;

  void take() {
    if (taken_) return;
    taken_ = true;
    void* reserve[kReserveBlocks] = {};
    for (void*& block : reserve) {
      block = std::malloc(kReserveBytes);
      // Above the sizes the allocator keeps in per-size lists, so that it
      // is cut where the reserve's block was, right after it.
      keep(std::malloc(kReserveBytes / 2));
    }
    for (std::size_t size = std::size_t(1) << 24; size >= kRefusedBytes; size /= 2)
      while (keep(std::malloc(size))) {
      }
    for (void* block : reserve) std::free(block);
    while (keep(std::malloc(kRefusedBytes))) {
    }
  }

  void release() {
    while (blocks_ != nullptr) {
      void* const next = *static_cast<void**>(blocks_);
      std::free(blocks_);
      blocks_ = next;
    }
    taken_ = false;
  }

 private:
  // Links a taken block to those taken before; false for none.
  bool keep(void* block) {
    if (block == nullptr) return false;
    *static_cast<void**>(block) = blocks_;
    blocks_ = block;
    return true;
  }

  bool taken_ = false;
  void* blocks_ = nullptr;
};
