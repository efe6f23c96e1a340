// The contours a surface is made of: a model's reconstruction without its
// empty levels.
// Internal to stack/.
#pragma once

#include "geometry/curvestack.h"

namespace detail {

// Removes the levels without vertices, which would otherwise stop the
// tiling, the resampling and the branching test; the others keep their
// order.
template <class T>
void dropEmptyLevels(CurveStack<T>& contours) {
  for (int i = contours.getHeight() - 1; i >= 0; --i)
    if (contours.level(i).getNumVertices() == 0) contours.remove(static_cast<unsigned int>(i));
}

}  // namespace detail
