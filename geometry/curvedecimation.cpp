// CurveDecimation<int>: one backward pass of collinearity tests, repeated
// on request.
#include "geometry/curvedecimation.h"

#include <vector>

#include "geometry/planar.h"

namespace {

// C lies on the line through P and X: (C - X) x (P - C) = 0 on axes 0, 1.
template <class T>
bool collinear(const Curve<T>& curve, int c, int x, int p) {
  using detail::coordinate;
  const auto cx = coordinate(curve, c, 0);
  const auto cy = coordinate(curve, c, 1);
  return (cx - coordinate(curve, x, 0)) * (coordinate(curve, p, 1) - cy) ==
         (coordinate(curve, p, 0) - cx) * (cy - coordinate(curve, x, 1));
}

// One pass; the number of vertices removed. Removals never move the
// vertices before the one tested, so the pass marks them and compacts the
// index list once.
template <class T>
int removeCollinear(Curve<T>& curve) {
  const int n = curve.getNumVertices();
  int current = curve.isClosed() ? n - 1 : n - 2;
  int next = curve.isClosed() ? 0 : n - 1;
  int previous = current - 1;
  std::vector<bool> removed(static_cast<std::size_t>(n), false);
  int count = 0;
  for (; previous >= 0; current = previous, previous = current - 1) {
    if (collinear(curve, current, next, previous)) {
      removed[current] = true;
      ++count;
    } else {
      next = current;
    }
  }
  int kept = 0;
  for (int k = 0; k < n; ++k)
    if (!removed[k]) curve.setIndex(kept++, curve.getIndex(k));
  curve.setSize(kept, false);
  return count;
}

}  // namespace

template <class T>
CurveDecimation<T>::CurveDecimation() : recursive_(false) {}

template <class T>
void CurveDecimation<T>::apply(Curve<T>& curve) const {
  detail::requirePlanar(curve, "void CurveDecimation<int>::apply(Curve<int>&) const");
  int removed = removeCollinear(curve);
  while (recursive_ && removed > 0) removed = removeCollinear(curve);
}

template class CurveDecimation<int>;
