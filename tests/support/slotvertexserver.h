// The vertex server as it was before its vertices moved into blocks: one
// heap Vector<T> per slot behind a list of slot pointers. The tests run the
// block store and this one through the same steps and compare every slot;
// the storage benchmarks measure it beside the block store.
#pragma once

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "numex/numexvector.h"

template <class T>
class SlotVertexServer {
 public:
  SlotVertexServer(int space, int size, int capacity, int growth)
      : space_(space), size_(size), growth_(growth < 1 ? size : growth) {
    setCapacity(capacity > 0 ? std::max(capacity, size) : size);
  }
  SlotVertexServer(const SlotVertexServer& other)
      : space_(other.space_), size_(other.size_), growth_(other.growth_) {
    for (const auto& slot : other.slots_) slots_.push_back(std::make_unique<Vector<T>>(*slot));
  }

  Vector<T>& operator[](int i) { return *slots_[static_cast<std::size_t>(i)]; }
  const Vector<T>& operator[](int i) const { return *slots_[static_cast<std::size_t>(i)]; }
  int getSpace() const { return space_; }
  int getSize() const { return size_; }
  int getCapacity() const { return static_cast<int>(slots_.size()); }
  int getGrowth() const { return growth_; }
  void setGrowth(int growth) { growth_ = growth; }

  void setCapacity(int n) {
    const int c = getCapacity();
    if (n > c) {
      slots_.reserve(static_cast<std::size_t>(n));
      for (int i = c; i < n; ++i) {
        slots_.push_back(std::make_unique<Vector<T>>(static_cast<unsigned int>(space_)));
        slots_.back()->setZeros();
      }
    } else {
      slots_.resize(static_cast<std::size_t>(n));
      size_ = std::min(size_, n);
    }
  }

  void setSize(int n) {
    const int c = getCapacity();
    if (n > c) {
      const long long step = growth_ < 1 ? 1 : growth_;
      const long long capacity = c + (static_cast<long long>(n) - c + step - 1) / step * step;
      setCapacity(capacity > INT_MAX ? n : static_cast<int>(capacity));
    }
    size_ = n;
  }

  void append(const SlotVertexServer& other) {
    const int s = size_;
    setSize(s + other.size_);
    for (int i = 0; i < other.size_; ++i) (*this)[s + i] = other[i];
  }

  void clear() {
    slots_.clear();
    size_ = 0;
  }

 private:
  int space_;
  int size_;
  int growth_;
  std::vector<std::unique_ptr<Vector<T>>> slots_;
};
