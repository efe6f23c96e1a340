// CurveDecimation<T>: the contour filter that removes the vertices lying
// exactly on the straight line through their two neighbours.
#pragma once

#include "geometry/curve.h"

// Exists for int only: drawn contours have pixel coordinates, where
// collinearity is exact. A pass walks from the end of the curve towards
// vertex 0 and tests each vertex C against its previous vertex P and its
// next kept vertex X, on coordinates 0 and 1, with exact 64-bit products:
// C goes when (C - X) and (P - C) are parallel, coinciding vertices
// included. A closed curve starts at its last vertex (next: vertex 0), an
// open one at its last but one. Vertex 0 never goes, nor does an open
// curve's last vertex, and the flag stays as it was. With the recursive
// flag the pass is repeated while it removes something. Each pass costs
// O(n). Every vertex must hold two coordinates, else SizeError "Curve
// vertices need two coordinates" before anything changes.
template <class T>
class CurveDecimation {
 public:
  // Not recursive: exactly one pass.
  CurveDecimation();
  void setRecursive(bool recursive) { recursive_ = recursive; }
  bool isRecursive() const { return recursive_; }
  // Removes the collinear vertices from the curve's index list (the server
  // is not touched).
  void apply(Curve<T>& curve) const;

 private:
  bool recursive_;
};
