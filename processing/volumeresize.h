// VolumeResize<T>: resampling of a 3-D raster to target sizes.
#pragma once

#include "image/interpolationmode.h"
#include "image/voxelmatrixprocessing.h"

// Resamples a volume in place to the target (rows, columns, planes), by
// nearest neighbour or trilinear interpolation, one axis at a time (along
// the rows, down the columns, across the planes).
//
// Positions: along an axis of s source and d target voxels, target j sits
// at x = j s / d (single precision; target 0 on source 0, neither centred
// nor aligned at the far end), k = floor(x), t = x - k. Nearest takes
// source k; trilinear (1 - t) a[k] + t a[min(k + 1, s - 1)], and an
// enlargement's last target voxel is the last source voxel.
//
// - Same size: nothing, no notice.
// - Every axis grows (or stays): enlargement into a new volume, the source
//   in its corner, each line written from its last voxel down. The result
//   has the default calibration (the source's is not carried over).
// - Every axis shrinks (or stays): reduction in place from the first voxel
//   up, an unchanged axis untouched, then cropped; the calibration stays.
//   With low-pass filtering (on by default) a SumFilter<T> cube of half
//   size h = floor(largest s / d) (single precision) runs first, and the
//   result is divided by (2h + 1)^3: box means.
// - Otherwise: a reduction to the smaller size of each axis, then an
//   enlargement, each by a copy of this resizer (so no notice here).
// The voxel sizes of the calibration are never scaled.
//
// Progress of an enlargement or reduction: started, (p + 1, s2 + d0) after
// each source plane p (its rows and columns), (s2 + i + 1, s2 + d0) after
// each target row i (its lines across the planes), finished. The flag is
// not polled.
//
// Refusals, before anything changes: SizeError "Invalid target size" for a
// target without exactly three entries or with an entry below 1, SizeError
// "Cannot resample an empty raster" for a volume without voxels and a
// target that has some.
//
// Exists for float, double and long double.
template <class T>
class VolumeResize : public virtual VoxelMatrixProcessing<T> {
 public:
  // Nearest neighbour, low-pass filtering on, target (0, 0, 0).
  VolumeResize();
  // A copy has the settings and a fresh subject (no monitors, not canceled).
  VolumeResize(const VolumeResize& other);
  VolumeResize& operator=(const VolumeResize& other);
  ~VolumeResize() override;

  // The target (rows, columns, planes), copied unchecked; apply checks it.
  void setSize(const Vector<int>& size) { size_ = size; }
  const Vector<int>& getSize() const { return size_; }
  void setInterpolationMode(InterpolationMode mode) { mode_ = mode; }
  InterpolationMode getInterpolationMode() const { return mode_; }
  void setLowPassFilteringEnabled(bool on) { lowPass_ = on; }
  bool isLowPassFilteringEnabled() const { return lowPass_; }

  void apply(VoxelMatrix<T>& v) override;

  // The steps of apply, given the volume, its size and the target.
  void enlargement(VoxelMatrix<T>& v, const Vector<int>& from, const Vector<int>& to);
  void reduction(VoxelMatrix<T>& v, const Vector<int>& from, const Vector<int>& to);
  void mixedResize(VoxelMatrix<T>& v, const Vector<int>& from, const Vector<int>& to);
  void enlargementUsingNearestInterpolation(VoxelMatrix<T>& v, const Vector<int>& from,
                                            const Vector<int>& to);
  void enlargementUsingTrilinearInterpolation(VoxelMatrix<T>& v, const Vector<int>& from,
                                              const Vector<int>& to);
  void reductionUsingNearestInterpolation(VoxelMatrix<T>& v, const Vector<int>& from,
                                          const Vector<int>& to);
  void reductionUsingTrilinearInterpolation(VoxelMatrix<T>& v, const Vector<int>& from,
                                            const Vector<int>& to);

 private:
  // The two passes, from the last voxel down (Descending) or up.
  void resample(VoxelMatrix<T>& v, const Vector<int>& from, const Vector<int>& to,
                InterpolationMode mode, bool enlarging);

  InterpolationMode mode_ = InterpolationNearest;
  Vector<int> size_;
  bool lowPass_ = true;
};
