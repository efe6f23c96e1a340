// A Vector<T> laid over working storage that someone else owns.
#pragma once

#include "numex/numexvector.h"

// A shallow vector over n elements of `storage`, so that the vector members
// can work in place on scratch memory without allocating. The storage must
// outlive the vector; the vector never resizes or releases it.
template <class T>
class BorrowedVector : public Vector<T> {
 public:
  BorrowedVector(T* storage, int n) : Vector<T>(storage, n) {}
  // Copies the elements of a vector of the same size into the storage.
  using Vector<T>::operator=;
};
