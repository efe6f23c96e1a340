// ShapeInterpolation<T>: the shape a fraction t of the way from a source
// shape to a target shape of the same structure, vertex by vertex.
#pragma once

#include "geometry/shape.h"

// Remembers a source and a target shape by address (not owned: they must
// live until apply()). The cap builder of QuadMesh<T> is its caller: it
// interpolates a contour towards a shrunken copy of itself. Exists for
// float, double and long double.
template <class T>
class ShapeInterpolation {
 public:
  // No source, no target.
  ShapeInterpolation();
  ~ShapeInterpolation();

  void setSourceShape(const Shape<T>& shape) { source_ = &shape; }
  void setTargetShape(const Shape<T>& shape) { target_ = &shape; }

  // Makes `shape` the interpolation at step t (0 .. 1, both ends included):
  // at t = 1 a detached copy of the target (its structure, through the
  // shape's virtual assignment), otherwise a detached copy of the source
  // whose vertices, for t > 0, become source + t (target - source). A NaN
  // step passes the range test and gives the source.
  //
  // ProgramError "Missing source and/or target shape" without source or
  // target, UsageError "Interpolation step out of [0-1] range" for t outside
  // 0 .. 1; `shape` is untouched then. Vertices of different sizes throw
  // SizeError "Incompatible vector dimensions" (the vertices before them are
  // interpolated). A target with fewer vertices than the source throws
  // SizeError "The target shape has fewer vertices than the source" before
  // anything changes.
  void apply(T t, Shape<T>& shape) const;

 private:
  const Shape<T>* source_;
  const Shape<T>* target_;
};
