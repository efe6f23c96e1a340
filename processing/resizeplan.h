// What a resampling does for a source and a target size: the checks of the
// target, the case (same, larger, smaller, mixed), the intermediate size
// of a mixed resize and the half size of the low-pass box.
// Internal to processing/.
#pragma once

#include <algorithm>
#include <cmath>

#include "foundation/sizeerror.h"
#include "numex/numexvector.h"

namespace detail {

enum class ResizeCase { Same, Enlargement, Reduction, Mixed };

// SizeError "Invalid target size" from `where` unless the target holds
// `axes` entries of at least 1.
inline void requireTarget(const Vector<int>& target, int axes, const char* where) {
  bool valid = target.getSize() == axes;
  for (int a = 0; valid && a < axes; ++a) valid = target[a] >= 1;
  if (!valid) throwError<SizeError>(where, "Invalid target size");
}

// The case of resampling `from` to a valid target `to`; SizeError "Cannot
// resample an empty raster" from `where` for a source without elements.
inline ResizeCase resizeCase(const Vector<int>& from, const Vector<int>& to, const char* where) {
  if (from == to) return ResizeCase::Same;
  bool grows = true;
  bool shrinks = true;
  for (int a = 0; a < from.getSize(); ++a) {
    if (from[a] < 1) throwError<SizeError>(where, "Cannot resample an empty raster");
    grows = grows && to[a] >= from[a];
    shrinks = shrinks && to[a] <= from[a];
  }
  if (grows) return ResizeCase::Enlargement;
  return shrinks ? ResizeCase::Reduction : ResizeCase::Mixed;
}

// The size a mixed resize reduces to first: the smaller of each axis.
inline Vector<int> intermediateSize(const Vector<int>& from, const Vector<int>& to) {
  Vector<int> size(static_cast<unsigned int>(from.getSize()));
  for (int a = 0; a < from.getSize(); ++a) size[a] = std::min(from[a], to[a]);
  return size;
}

// The half size of the low-pass box before a reduction: the floor of the
// largest ratio of source to target size, the ratios in single precision.
inline int lowPassHalfSize(const Vector<int>& from, const Vector<int>& to) {
  float ratio = 0.0f;
  for (int a = 0; a < from.getSize(); ++a)
    ratio = std::max(ratio, static_cast<float>(from[a]) / static_cast<float>(to[a]));
  return static_cast<int>(std::floor(ratio));
}

// apply's dispatch: nothing for the same size, else the resizer's step of
// the case.
template <class Resizer, class Raster>
void runResize(Resizer& resizer, Raster& raster, const Vector<int>& from, const Vector<int>& to,
               const char* where) {
  switch (resizeCase(from, to, where)) {
    case ResizeCase::Same:
      return;
    case ResizeCase::Enlargement:
      return resizer.enlargement(raster, from, to);
    case ResizeCase::Reduction:
      return resizer.reduction(raster, from, to);
    case ResizeCase::Mixed:
      return resizer.mixedResize(raster, from, to);
  }
}

// A mixed resize: copies of the resizer (the settings without the
// monitors) reduce to the intermediate size, then enlarge to the target.
template <class Resizer, class Raster>
void reduceThenEnlarge(const Resizer& resizer, Raster& raster, const Vector<int>& from,
                       const Vector<int>& to) {
  Resizer reducer(resizer);
  reducer.setSize(intermediateSize(from, to));
  reducer.apply(raster);
  Resizer enlarger(resizer);
  enlarger.setSize(to);
  enlarger.apply(raster);
}

}  // namespace detail
