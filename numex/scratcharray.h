// Working storage of a computation that holds small sizes inline.
#pragma once

#include <memory>

// n uninitialised elements of T: inside the object when n is at most
// InlineCapacity, on the heap otherwise. Lets the small decompositions
// (3 x 3 and 4 x 4 rotations and fits, called millions of times) run
// without touching the allocator, while larger ones still work. Neither
// copyable nor movable, since the element pointer may point into the object.
template <class T, int InlineCapacity>
class ScratchArray {
 public:
  explicit ScratchArray(int n)
      : heap_(n > InlineCapacity ? new T[n] : nullptr), data_(heap_ ? heap_.get() : inline_) {}
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](int i) { return data_[i]; }
  const T& operator[](int i) const { return data_[i]; }

 private:
  T inline_[InlineCapacity];
  std::unique_ptr<T[]> heap_;
  T* data_;
};
