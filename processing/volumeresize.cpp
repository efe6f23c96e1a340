// Resampling of 3-D rasters.
#include "processing/volumeresize.h"

#include <algorithm>
#include <cmath>

#include "foundation/elementtypes.h"
#include "numeric/maths.h"
#include "processing/filtersupport.h"
#include "processing/lineresampling.h"
#include "processing/resizeplan.h"
#include "processing/sumfilter.h"

namespace {

// The signature text handed to requireTarget and runResize as the caller's name.
const char* const kVolumeResizeApply = "void VolumeResize<T>::apply(VoxelMatrix<T>&)";

}  // namespace

template <class T>
VolumeResize<T>::VolumeResize() : size_{0, 0, 0} {}

template <class T>
VolumeResize<T>::VolumeResize(const VolumeResize& other) = default;

template <class T>
VolumeResize<T>& VolumeResize<T>::operator=(const VolumeResize& other) = default;

template <class T>
VolumeResize<T>::~VolumeResize() = default;

template <class T>
void VolumeResize<T>::apply(VoxelMatrix<T>& v) {
  detail::requireTarget(size_, 3, kVolumeResizeApply);
  // The current size is passed as (rows, columns, planes), the axis order that from and to follow
  // in every method below.
  detail::runResize(*this, v, Vector<int>{v.getSize1(), v.getSize2(), detail::planesOf(v)}, size_,
                    kVolumeResizeApply);
}

template <class T>
void VolumeResize<T>::mixedResize(VoxelMatrix<T>& v, const Vector<int>& from,
                                  const Vector<int>& to) {
  detail::reduceThenEnlarge(*this, v, from, to);
}

template <class T>
void VolumeResize<T>::enlargement(VoxelMatrix<T>& v, const Vector<int>& from,
                                  const Vector<int>& to) {
  // The old voxels are pasted at the origin of a volume of the target size and swapped into v.
  // resample then spreads them outward inside that one buffer.
  VoxelMatrix<T> larger(to[0], to[1], to[2]);
  larger.paste(0, 0, 0, v);
  v.swap(larger);
  // Resetting larger releases the old storage now instead of at the end of the method.
  larger = VoxelMatrix<T>();
  if (mode_ == InterpolationNearest) {
    enlargementUsingNearestInterpolation(v, from, to);
  } else {
    enlargementUsingTrilinearInterpolation(v, from, to);
  }
}

template <class T>
void VolumeResize<T>::enlargementUsingNearestInterpolation(VoxelMatrix<T>& v,
                                                           const Vector<int>& from,
                                                           const Vector<int>& to) {
  resample(v, from, to, InterpolationNearest, true);
}

template <class T>
void VolumeResize<T>::enlargementUsingTrilinearInterpolation(VoxelMatrix<T>& v,
                                                             const Vector<int>& from,
                                                             const Vector<int>& to) {
  resample(v, from, to, InterpolationLinear, true);
}

template <class T>
void VolumeResize<T>::reduction(VoxelMatrix<T>& v, const Vector<int>& from, const Vector<int>& to) {
  // With the low-pass flag, a box of half size h is summed over the source first. The sums are
  // turned into means only after the crop below.
  const int h = lowPass_ ? detail::lowPassHalfSize(from, to) : 0;
  if (lowPass_) {
    SumFilter<T> box;
    box.setHalfSize(h);
    box.apply(v);
  }
  if (mode_ == InterpolationNearest) {
    reductionUsingNearestInterpolation(v, from, to);
  } else {
    reductionUsingTrilinearInterpolation(v, from, to);
  }
  // Resampling leaves the result in the low corner of the source-sized buffer, and this copy crops
  // it to the target size.
  v = v.copy(0, to[0] - 1, 0, to[1] - 1, 0, to[2] - 1);
  if (lowPass_) {
    // The divisor is the box volume (2h + 1)^3: h = 1 divides by 3 * 9 = 27, applied only to the
    // voxels that were kept.
    const T side = static_cast<T>(2 * h + 1);
    v /= side * Maths::sqr(side);
  }
}

template <class T>
void VolumeResize<T>::reductionUsingNearestInterpolation(VoxelMatrix<T>& v, const Vector<int>& from,
                                                         const Vector<int>& to) {
  resample(v, from, to, InterpolationNearest, false);
}

template <class T>
void VolumeResize<T>::reductionUsingTrilinearInterpolation(VoxelMatrix<T>& v,
                                                           const Vector<int>& from,
                                                           const Vector<int>& to) {
  resample(v, from, to, InterpolationLinear, false);
}

template <class T>
void VolumeResize<T>::resample(VoxelMatrix<T>& v, const Vector<int>& from, const Vector<int>& to,
                               InterpolationMode mode, bool enlarging) {
  // Enlargements sweep each line downward and reductions upward. For an unchanged axis, only a
  // reduction skips the line.
  const detail::Sweep sweep = enlarging ? detail::Sweep::Descending : detail::Sweep::Ascending;
  // A reduction leaves an axis of unchanged size alone.
  const auto touched = [&](int axis) { return enlarging || from[axis] != to[axis]; };
  const detail::AxisSamples columns(from[1], to[1], false);
  const detail::AxisSamples rows(from[0], to[0], false);
  const detail::AxisSamples planes(from[2], to[2], false);
  // One step per source plane, then one per target row. For example, 10 planes resized to 20 rows
  // gives 30 steps in all.
  const unsigned int total = static_cast<unsigned int>(from[2] + to[0]);
  this->notifyStarted("");
  // First pass: inside each source plane, the columns of its first from[0] rows are resampled,
  // then the rows across the to[1] columns those lines now hold.
  for (int p = 0; p < from[2]; ++p) {
    PixelMatrix<T>& plane = v[p];
    if (touched(1))
      for (int i = 0; i < from[0]; ++i) detail::resampleLine(plane[i].data(), columns, mode, sweep);
    if (touched(0))
      detail::resampleAcross<T>([&plane](int i) { return plane[i].data(); }, to[1], rows, mode,
                                sweep);
    this->notifyProgressed(static_cast<unsigned int>(p + 1), total);
  }
  // Second pass: for each target row, the samples across the planes are resampled. This runs once
  // the first pass has finished with every plane.
  for (int i = 0; i < to[0]; ++i) {
    // The lines across the planes, swept as whole rows of the planes.
    if (touched(2))
      detail::resampleAcross<T>([&v, i](int p) { return v[p][i].data(); }, to[1], planes, mode,
                                sweep);
    this->notifyProgressed(static_cast<unsigned int>(from[2] + i + 1), total);
  }
  this->notifyFinished("");
}

#define INSTANTIATE(T) template class VolumeResize<T>;
// Instantiated for the floating element types only, so the division by the box volume stays
// fractional.
VELDRA_FLOATING_TYPES(INSTANTIATE)
#undef INSTANTIATE
