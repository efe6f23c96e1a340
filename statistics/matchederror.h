// The error by which a set registration judges how well one set lies on
// another. Internal to statistics/.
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

}  // namespace detail
