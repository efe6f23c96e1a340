// CurveResampling<T>: the contour filter that respaces a curve's vertices at
// equal arc-length steps into a target curve.
#pragma once

#include "geometry/curve.h"

// Stateless: one object serves any number of calls, from any thread as
// long as the curves involved are not shared with another thread. Closed
// sources are sampled as polygons and open ones as polylines, with the
// rules of Curve<T>'s resampling members (arc lengths over all coordinates,
// ends of a polyline kept, zero-length sources giving copies of vertex 0).
// The target is overwritten in place when it already has the source's
// space and n vertices: shapes sharing its server see the new coordinates.
// Otherwise it is given a new server of its own with n vertices. Linear in
// the source and output counts. Exists for float, double and long double.
//
// Errors, before anything changes: n < 0 throws UsageError "Negative vertex
// count"; a source without vertex and n >= 1 throws SizeError "This shape
// contains no vertex". Vertices of different sizes throw the SizeError of
// the vector arithmetic, earlier output vertices already written.
template <class T>
class CurveResampling {
 public:
  // Gives `out` the open flag of `in`, then resamples it into n vertices as
  // a polyline (open) or a polygon (closed).
  void apply(const Curve<T>& in, Curve<T>& out, int n) const;
  // n vertices at arc lengths k P / n from vertex 0 (P the perimeter); a
  // rebuilt target is closed.
  void resamplePolygon(const Curve<T>& in, Curve<T>& out, int n) const;
  // The two ends kept, n - 2 interior vertices at equal steps of the
  // length; a rebuilt target is open.
  void resamplePolyline(const Curve<T>& in, Curve<T>& out, int n) const;
};
