// VertexArray<T>: the coordinates of a shape's vertices copied, in walk
// order, into one contiguous array for the exhaustive searches.
#pragma once

#include <vector>

#include "geometry/shape.h"

// Row i holds the coordinates of vertex i of the shape's cursor walk. The
// rows share one length when every vertex has the same size (the usual
// case); otherwise the array records that the sizes differ, and the
// searches report the size error that the first pair of unequal vertices
// would raise. Squared distances are formed exactly as Vector<T>::sdistance
// forms them (sum from 0 in T, coordinates in index order; integer types
// wrap instead of overflowing), so results are identical to comparing the
// vectors one by one. Exists for int, float, double and long double.
template <class T>
class VertexArray {
 public:
  explicit VertexArray(const Shape<T>& shape);

  int size() const { return size_; }
  // The common vertex size; -1 for no vertex or unequal sizes.
  int dimension() const { return dimension_; }
  const T* operator[](int i) const {
    return coordinates_.data() + static_cast<long long>(i) * stride_;
  }

  // Squared Euclidean distance of two rows of `dimension` coordinates.
  static T sdistance(const T* a, const T* b, int dimension);
  // The locators of the shape's vertices, in walk order.
  static std::vector<Vector<unsigned int>> locators(const Shape<T>& shape);
  // Throws SizeError (where, what) unless both arrays, when neither is
  // empty, hold vertices of one common size.
  static void requireComparable(const VertexArray<T>& a, const VertexArray<T>& b, const char* where,
                                const char* what);

 private:
  int size_;
  int dimension_;
  int stride_;
  std::vector<T> coordinates_;
};
