// The arithmetic of the planar tests of curves, edges and filters: wide
// integer products and the coordinates of a vertex on an axis pair.
// Internal to geometry/.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>

#include "foundation/sizeerror.h"
#include "geometry/vertices.h"
#include "geometry/wide.h"

namespace detail {

// The coordinate on `axis` of vertex k, as a Wide<T>.
template <class T>
Wide<T> coordinate(const Vertices<T>& list, int k, int axis) {
  return static_cast<Wide<T>>(list[k][axis]);
}

// A 64-bit int result brought back into the int range, its sign kept.
inline int saturated(std::int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The contour filters read coordinates 0 and 1 of every vertex and write
// them back: SizeError "Curve vertices need two coordinates" from `where`
// when a vertex holds fewer, before anything is read or changed.
template <class T>
void requirePlanar(const Vertices<T>& curve, const std::string& where) {
  for (int k = 0; k < curve.getNumVertices(); ++k)
    if (curve[k].getSize() < 2) throwError<SizeError>(where, "Curve vertices need two coordinates");
}

}  // namespace detail
