// VoxelMatrixDilatation<T>: grey-level dilatation of a volume by a structuring
// volume.
#pragma once

#include "image/voxelmatrixprocessing.h"

// Replaces every voxel, in place, by the largest of V(i + a - h1,
// j + b - h2, k + c - h3) + E(a, b, c) over the element's entries
// (a, b, c), the element E of odd sizes e1 x e2 x e3 centred on
// (h1, h2, h3) = ((e1 - 1) / 2, ...); the element is not mirrored. Outside
// the volume V is the border value, the negated largest value of a signed T
// (not its lowest) and 0 for an unsigned T, so the centre entry (on the
// voxel itself) always counts, and a flat element (dilatation by zeros)
// gives the maximum of the clipped box. The integer types form V + E in 64
// bits and saturate to T's range (the same wherever T does not overflow); a
// NaN term never wins, so a NaN voxel does not spread and itself takes the
// maximum of its finite neighbourhood.
//
// The pass works from a copy of the volume enlarged by the half sizes and
// filled around with the border value (released at the end); the voxels
// are computed a row of columns at a time, each folding the entries in the
// order a, b, c (c innermost) from the border value, as localMaximum
// does. O(voxels x entries). Progress: started, (i s2 + j + 1, s1 s2) for
// every row and column pair, finished; the flag is not polled.
//
// Exists for the nine volume element types.
template <class T>
class VoxelMatrixDilatation : public VoxelMatrixProcessing<T> {
 public:
  // No structuring element.
  VoxelMatrixDilatation();
  ~VoxelMatrixDilatation() override;

  // Stores a deep copy of the element. SizeError "Empty structuring
  // element" when its sizes sum to 0, else "Structuring element with even
  // size(s)" when one of them is even (0 included); the former element
  // stays.
  void setStructElt(const VoxelMatrix<T>& element);
  const VoxelMatrix<T>& getStructElt() const { return structElt_; }

  // UsageError "No structuring element" before any element was set, with
  // the volume unchanged.
  void apply(VoxelMatrix<T>& v) override;

  // The result for voxel (i, j, k) from the enlarged copy, during apply.
  T localMaximum(int i, int j, int k) const;

 private:
  VoxelMatrix<T> structElt_;
  VoxelMatrix<T> workVolume_;
};
