// VertexArray<T>: flattening a walk, and the squared distance of two rows.
#include "geometry/vertexarray.h"

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "geometry/constvertexiterator.h"
#include "numex/elementarithmetic.h"

// The first walked vertex sets stride_. After any vertex of another size, uniform stays false and
// no more rows are copied, but size_ still counts every vertex. Example: sizes 3, 3, 2 give size_
// 3, stride_ 3 and dimension_ -1.
template <class T>
VertexArray<T>::VertexArray(const Shape<T>& shape) : size_(0), dimension_(-1), stride_(0) {
  const int n = shape.getSize();
  const int space = shape.getSpace();
  coordinates_.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(space));
  bool uniform = true;
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++) {
    const Vector<T>& v = *it.current();
    if (size_ == 0) stride_ = v.getSize();
    uniform = uniform && v.getSize() == stride_;
    // Rows are appended only while every size so far matched, so row i starts at i * stride_
    // whenever dimension_ is set.
    if (uniform) coordinates_.insert(coordinates_.end(), v.data(), v.data() + stride_);
    ++size_;
  }
  // A shape with no vertex, or with unequal sizes, leaves dimension_ at -1.
  if (size_ > 0 && uniform) dimension_ = stride_;
}

template <class T>
T VertexArray<T>::sdistance(const T* a, const T* b, int dimension) {
  using A = ElementArithmetic<T>;
  // Each coordinate takes b minus a, squares it and adds it to a running sum that starts at zero.
  // All of this goes through ElementArithmetic, so integer types follow its rules rather than
  // plain operators.
  T s = T(0);
  for (int k = 0; k < dimension; ++k) {
    const T d = A::sub(b[k], a[k]);
    s = A::add(s, A::mul(d, d));
  }
  return s;
}

template <class T>
std::vector<Vector<unsigned int>> VertexArray<T>::locators(const Shape<T>& shape) {
  std::vector<Vector<unsigned int>> result;
  result.reserve(static_cast<std::size_t>(shape.getSize()));
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++)
    result.push_back(it.locator());
  return result;
}

template <class T>
void VertexArray<T>::requireComparable(const VertexArray<T>& a, const VertexArray<T>& b,
                                       const char* where, const char* what) {
  // An empty side passes, so callers must reject empty shapes themselves before indexing rows.
  if (a.size_ == 0 || b.size_ == 0) return;
  // A -1 dimension on either side means no vertex or unequal sizes, and fails just as unequal
  // common sizes do.
  if (a.dimension_ < 0 || b.dimension_ < 0 || a.dimension_ != b.dimension_)
    throwError<SizeError>(where, what);
}

#define VELDRA_INSTANTIATE(T) template class VertexArray<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
