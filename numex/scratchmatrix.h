// A dense working matrix for the decompositions.
// Internal to numex/.
#pragma once

#include "numex/scratcharray.h"

namespace detail {

// rows x columns uninitialised elements of T, row after row in one block;
// up to 16 elements (4 x 4) are held inline. It offers the element access
// and size queries of Matrix<T> (operator(), getSize1, getSize2), so that
// the transform kernels run on either kind of matrix.
template <class T>
class ScratchMatrix {
 public:
  ScratchMatrix(int rows, int columns)
      : rows_(rows), columns_(columns), elements_(rows * columns) {}

  int getSize1() const { return rows_; }
  int getSize2() const { return columns_; }
  T& operator()(int i, int j) { return elements_[i * columns_ + j]; }
  const T& operator()(int i, int j) const { return elements_[i * columns_ + j]; }

 private:
  int rows_;
  int columns_;
  ScratchArray<T, 16> elements_;
};

}  // namespace detail
