// HistogramDensityEstimator<T>: the number of shape vertices in each cell of
// a map.
#pragma once

#include "statistics/densityestimator.h"

// compute counts every vertex inside the box (faces included) in its cell
// (i, j, k): floor(size_a (v_a - l_a) / w_a) on each axis, a vertex on the
// upper face counted in the last cell; the counts are raw (not divided by
// the cell volume or the number of shapes). Then it applies the masks. An
// axis of width 0 puts its vertices in cell 0 of that axis; a map without
// voxels along an axis stays as it is. Exists for float, double and long
// double.
template <class T>
class HistogramDensityEstimator : public DensityEstimator<T> {
 public:
  HistogramDensityEstimator();
  ~HistogramDensityEstimator() override;

  // SizeError "The box must have three dimensions" and, for a vertex of
  // fewer than three coordinates, "Incompatible vector dimensions", before
  // any voxel changes. No progress of its own; those of applyMasks.
  void compute(VoxelMatrix<T>& map, const BoundingBox<T>& box) override;
};
