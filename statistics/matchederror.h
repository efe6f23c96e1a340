// The error by which a set registration judges how well one set lies on
// another, and the size of the coordinates whose rounding bounds how
// finely it can tell. Internal to statistics/.
#pragma once

#include "geometry/shapeset.h"

namespace detail {

// The mean over the entries, paired by index, of their root-mean-square
// vertex distance, after the closed quad meshes of `moving` took their best
// cyclic shift against those of `reference`. The errors of the matching and
// of the distances pass through.
template <class T>
T matchedError(ShapeSet<T>& moving, const ShapeSet<T>& reference) {
  moving.matchSurfaces(reference);
  return moving.rmsDistances(reference).mean();
}

// The largest norm of a vertex of the set's present shapes; 0 for none.
template <class T>
T coordinateScale(const ShapeSet<T>& set) {
  T largest = T(0);
  for (int i = 0; i < set.getSize(); ++i) {
    if (set[i] == nullptr) continue;
    T mean = T(0);
    T maximum = T(0);
    set[i]->stats(mean, maximum);
    if (maximum > largest) largest = maximum;
  }
  return largest;
}

}  // namespace detail
