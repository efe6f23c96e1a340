// The axis-aligned bounding box, and the box of a shape.
#include "geometry/boundingbox.h"

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "geometry/constvertexiterator.h"
#include "numex/elementarithmetic.h"

namespace {

template <class T>
using Arithmetic = ElementArithmetic<T>;

}  // namespace

template <class T>
BoundingBox<T>::BoundingBox() = default;

template <class T>
BoundingBox<T>::BoundingBox(const Vector<T>& vertex1, const Vector<T>& vertex2)
    : vertex1_(vertex1), vertex2_(vertex2) {}

template <class T>
bool BoundingBox<T>::isValid() const {
  // Only the sizes are checked, so corners in any order, or holding NaN, count as valid.
  return vertex1_.getSize() > 0 && vertex2_.getSize() == vertex1_.getSize();
}

template <class T>
T BoundingBox<T>::min(int axis) const {
  // When the coordinates are equal, or either is NaN, the coordinate of vertex2 is returned.
  return vertex2_[axis] > vertex1_[axis] ? vertex1_[axis] : vertex2_[axis];
}

template <class T>
T BoundingBox<T>::max(int axis) const {
  return vertex1_[axis] > vertex2_[axis] ? vertex1_[axis] : vertex2_[axis];
}

template <class T>
T BoundingBox<T>::width(int axis) const {
  const T w = Arithmetic<T>::sub(vertex2_[axis], vertex1_[axis]);
  // With vertex1 at 5 and vertex2 at 2 the difference is -3, which is negated to 3.
  return w < T(0) ? Arithmetic<T>::neg(w) : w;
}

template <class T>
Vector<T> BoundingBox<T>::widths() const {
  Vector<T> result(vertex1_.getSize());
  for (int k = 0; k < vertex1_.getSize(); ++k) result[k] = width(k);
  return result;
}

template <class T>
T BoundingBox<T>::diagonal() const {
  return vertex1_.distance(vertex2_);
}

template <class T>
Vector<T> BoundingBox<T>::cog() const {
  // The corners are summed first and then halved per component: int corners 1 and 4 give 2.
  Vector<T> centre = vertex1_ + vertex2_;
  for (int k = 0; k < centre.getSize(); ++k) centre[k] = Arithmetic<T>::div(centre[k], T(2));
  return centre;
}

template <class T>
bool BoundingBox<T>::contains(const Vector<T>& point) const {
  // vertex1 is read as the lower corner and vertex2 as the upper, so an axis whose corners are
  // swapped contains no point. An empty box runs no test and contains everything. The box
  // (0,0)-(2,2) holds (2,1).
  for (int k = 0; k < vertex1_.getSize(); ++k)
    if (vertex1_[k] > point[k] || point[k] > vertex2_[k]) return false;
  return true;
}

template <class T>
bool BoundingBox<T>::containsAny(const Shape<T>& shape) const {
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++)
    if (contains(*it.current())) return true;
  return false;
}

template <class T>
BoundingBox<T> BoundingBox<T>::merge(const BoundingBox<T>& other) const {
  const auto isEmpty = [](const BoundingBox<T>& box) {
    return box.vertex1_.getSize() == 0 && box.vertex2_.getSize() == 0;
  };
  // An empty box yields the other box unchanged, so merging two empty boxes gives an empty box.
  if (isEmpty(*this)) return other;
  if (isEmpty(other)) return *this;
  // The dimension comes from this box, so the other box needs at least d coordinates per corner.
  // (0,0)-(1,1) merged with (2,-1)-(3,0) gives (0,-1)-(3,1).
  const int d = vertex1_.getSize();
  Vector<T> lower(d);
  Vector<T> upper(d);
  for (int k = 0; k < d; ++k) {
    lower[k] = vertex1_[k] < other.vertex1_[k] ? vertex1_[k] : other.vertex1_[k];
    upper[k] = vertex2_[k] > other.vertex2_[k] ? vertex2_[k] : other.vertex2_[k];
  }
  return BoundingBox<T>(lower, upper);
}

template <class T>
Vertices<T> BoundingBox<T>::vertices() const {
  const int d = vertex1_.getSize();
  // 1 << 31 would overflow int, so the check comes before the shift.
  if (d >= 31)
    throwError<RangeError>("Vertices<T> BoundingBox<T>::vertices() const", "Too many corners");
  const int count = 1 << d;
  Vertices<T> corners(d, count, 0, 0);
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < d; ++k) corners[i][k] = (i >> k) & 1 ? vertex1_[k] : vertex2_[k];
  return corners;
}

template <class T>
void BoundingBox<T>::rectify() {
  for (int k = 0; k < vertex1_.getSize(); ++k)
    if (vertex1_[k] > vertex2_[k]) std::swap(vertex1_[k], vertex2_[k]);
}

template <class T>
void BoundingBox<T>::expand(T margin) {
  for (int k = 0; k < vertex1_.getSize(); ++k)
    vertex1_[k] = Arithmetic<T>::sub(vertex1_[k], margin);
  for (int k = 0; k < vertex2_.getSize(); ++k)
    vertex2_[k] = Arithmetic<T>::add(vertex2_[k], margin);
}

template <class T>
void BoundingBox<T>::expand(const Vector<T>& margins) {
  vertex1_ -= margins;
  vertex2_ += margins;
}

template <class T>
Vector<int> BoundingBox<T>::adjustToResolution(T resolution) {
  const char* const where = "Vector<int> BoundingBox<T>::adjustToResolution(T)";
  // Density grids are float; int boxes snap in double and truncate.
  using Real = std::conditional_t<std::is_integral_v<T>, double, T>;
  const Real r = static_cast<Real>(resolution);
  // The negated test also rejects NaN, which fails every comparison.
  if (!(r > Real(0))) throwError<ValueError>(where, "Resolution must be positive");

  const int d = vertex1_.getSize();
  Vector<int> cells(d);
  std::vector<Real> margins(d);
  for (int k = 0; k < d; ++k) {
    // fabs gives the width whatever the corner order, but the margins then assume that vertex1 is
    // the lower corner.
    const Real w = std::fabs(static_cast<Real>(vertex2_[k]) - static_cast<Real>(vertex1_[k]));
    // A width of 10 at resolution 3 needs 4 cells, 12 wide, which leaves a margin of 1 on each
    // side. A width of 0 gives 0 cells and a margin of 0.
    const Real n = std::ceil(w / r);
    // 2^31 is exact in every Real; a NaN fails the test too.
    if (!(n < static_cast<Real>(2147483648.0))) throwError<RangeError>(where, "Too many cells");
    cells[k] = static_cast<int>(n);
    margins[k] = (static_cast<Real>(cells[k]) * r - w) * Real(0.5);
  }
  // The corners move only after every axis has passed the cell check, so a throw leaves the box
  // unchanged.
  for (int k = 0; k < d; ++k) {
    vertex1_[k] = static_cast<T>(static_cast<Real>(vertex1_[k]) - margins[k]);
    vertex2_[k] = static_cast<T>(static_cast<Real>(vertex2_[k]) + margins[k]);
  }
  return cells;
}

// The box of every vertex: Shape<T>'s member, kept beside the class it
// returns.
template <class T>
BoundingBox<T> Shape<T>::boundingBox() const {
  const char* const where = "BoundingBox<T> Shape<T>::boundingBox() const";
  // Both bounds start as zero vectors of the shape's space, so a shape without vertices gives a
  // box of both corners at the origin.
  const int d = getSpace();
  Vector<T> lower(d);
  lower.setZeros();
  Vector<T> upper(lower);
  ConstVertexIterator<T> it(*this);
  // The first flag makes the first vertex set both bounds, overriding their zero start.
  for (bool first = true; it.current() != nullptr; it++, first = false) {
    const Vector<T>& v = *it.current();
    // Vertices shorter than the space are refused, and the extra coordinates of longer ones are
    // ignored.
    if (v.getSize() < d) throwError<SizeError>(where, "Incompatible vector dimensions");
    // Strict comparisons: a NaN coordinate never replaces a bound.
    for (int k = 0; k < d; ++k) {
      if (first || v[k] < lower[k]) lower[k] = v[k];
      if (first || v[k] > upper[k]) upper[k] = v[k];
    }
  }
  return BoundingBox<T>(lower, upper);
}

// The class and Shape<T>::boundingBox are instantiated explicitly for each type that
// VELDRA_SHAPE_TYPES lists, so their definitions can stay in this file.
#define VELDRA_INSTANTIATE(T)    \
  template class BoundingBox<T>; \
  template BoundingBox<T> Shape<T>::boundingBox() const;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
