// detail::RowBlocks<T>: rows of equally many elements kept in blocks that
// never move, with a Vector<T> view of each row made only when asked for.
// The storage behind vertex servers and the triangles of meshes.
#pragma once

// Internal to geometry/.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "numex/borrowedvector.h"

namespace detail {

// Row i holds `width` elements side by side. The first block holds exactly
// the rows of the first resize from empty (a store made to its size wastes
// nothing); every later block, a page, holds 2^pageShift rows. Blocks are
// never moved or reallocated, so a row's elements keep their address until
// a shrink or a clear releases its block.
//
// A row has no Vector<T> until view(i) asks for one: then the views of the
// whole block are laid over its rows at once (shallow vectors of `width`
// elements, one allocation per block) and stay, at the same address, with
// the block. So a store that is only read and written through row() costs
// its elements alone, and a view handed out stays valid as long as its row.
// Making a block's views is safe between threads that only read the store;
// nothing else is synchronised.
template <class T>
class RowBlocks {
 public:
  RowBlocks(int width, int pageShift) : width_(width), shift_(pageShift), rows_(0), first_(0) {}
  RowBlocks(const RowBlocks&) = delete;
  RowBlocks& operator=(const RowBlocks&) = delete;

  int width() const { return width_; }
  int rows() const { return rows_; }

  // The elements of row i (i below rows(), unchecked).
  T* row(int i) { return const_cast<T*>(std::as_const(*this).row(i)); }
  const T* row(int i) const {
    const auto [block, k] = locate(i);
    return blocks_[block]->elements.get() + static_cast<std::ptrdiff_t>(k) * width_;
  }

  // The view of row i, made with those of its block on first use.
  Vector<T>& view(int i) const {
    const auto [block, k] = locate(i);
    Views* views = blocks_[block]->views.load(std::memory_order_acquire);
    if (views == nullptr) views = makeViews(*blocks_[block]);
    return (*views)[static_cast<std::size_t>(k)];
  }

  // Gives the store n >= 0 rows. Rows below both sizes keep their elements
  // and views; new rows are zero. Blocks wholly above n are released (all
  // of them for n = 0). An allocation failure throws std::bad_alloc and
  // leaves the store as it was.
  void resize(int n) {
    if (n == rows_) return;
    if (n < rows_) {
      shrink(n);
      return;
    }
    if (blocks_.empty()) {
      auto block = std::make_unique<Block>(n, width_);
      blocks_.push_back(std::move(block));
      first_ = n;
    } else {
      const int pages = pageCount(n) - pageCount(rows_);
      std::vector<std::unique_ptr<Block>> fresh;
      fresh.reserve(static_cast<std::size_t>(pages));
      for (int p = 0; p < pages; ++p) fresh.push_back(std::make_unique<Block>(1 << shift_, width_));
      // Room doubles, so that a store grown a page at a time stays linear.
      if (blocks_.size() + fresh.size() > blocks_.capacity())
        blocks_.reserve(std::max(2 * blocks_.capacity(), blocks_.size() + fresh.size()));
      for (auto& block : fresh) blocks_.push_back(std::move(block));
    }
    for (int i = rows_; i < n; ++i) std::fill_n(row(i), width_, T(0));
    rows_ = n;
  }

  // A copy of the other's rows in one block (views are not copied), swapped
  // in only once made.
  void copyFrom(const RowBlocks& other) {
    RowBlocks copy(other.width_, other.shift_);
    if (other.rows_ > 0) {
      copy.blocks_.push_back(std::make_unique<Block>(other.rows_, other.width_));
      copy.first_ = copy.rows_ = other.rows_;
      other.forEachRun([&](int start, int count, const T* elements) {
        std::copy_n(elements, static_cast<std::ptrdiff_t>(count) * copy.width_, copy.row(start));
      });
    }
    swap(copy);
  }

  void swap(RowBlocks& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(shift_, other.shift_);
    std::swap(rows_, other.rows_);
    std::swap(first_, other.first_);
    blocks_.swap(other.blocks_);
  }

  // Calls f(start, count, elements) for the runs of consecutive rows that
  // lie side by side, in row order, covering rows 0 .. rows() - 1.
  template <class F>
  void forEachRun(F&& f) const {
    int start = 0;
    for (std::size_t b = 0; b < blocks_.size() && start < rows_; ++b) {
      const int count = std::min(blocks_[b]->rows, rows_ - start);
      f(start, count, static_cast<const T*>(blocks_[b]->elements.get()));
      start += count;
    }
  }

 private:
  using Views = std::vector<BorrowedVector<T>>;

  struct Block {
    Block(int n, int width)
        : elements(new T[static_cast<std::size_t>(n) * static_cast<std::size_t>(width)]), rows(n) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { delete views.load(std::memory_order_acquire); }

    std::unique_ptr<T[]> elements;
    int rows;
    // Owned: made at most once, by the first view asked for.
    mutable std::atomic<Views*> views{nullptr};
  };

  std::pair<int, int> locate(int i) const {
    if (i < first_) return {0, i};
    const int j = i - first_;
    return {1 + (j >> shift_), j & ((1 << shift_) - 1)};
  }

  // The pages that rows below n need.
  int pageCount(int n) const {
    if (n <= first_) return 0;
    return static_cast<int>((static_cast<long long>(n) - first_ + (1 << shift_) - 1) >> shift_);
  }

  void shrink(int n) {
    if (n == 0) {
      blocks_.clear();
      first_ = 0;
    } else {
      blocks_.resize(static_cast<std::size_t>(1 + pageCount(n)));
    }
    rows_ = n;
  }

  Views* makeViews(Block& block) const {
    auto views = std::make_unique<Views>();
    views->reserve(static_cast<std::size_t>(block.rows));
    for (int k = 0; k < block.rows; ++k)
      views->emplace_back(block.elements.get() + static_cast<std::ptrdiff_t>(k) * width_, width_);
    Views* expected = nullptr;
    if (block.views.compare_exchange_strong(expected, views.get(), std::memory_order_acq_rel))
      return views.release();
    return expected;
  }

  int width_;
  int shift_;
  int rows_;
  // The rows of the first block.
  int first_;
  std::vector<std::unique_ptr<Block>> blocks_;
};

}  // namespace detail
