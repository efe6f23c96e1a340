// DouglasPeuckerCurveDecimation<T>: the contour filter that keeps only the
// vertices lying farther than a tolerance from the chords of a recursive
// subdivision (Douglas-Peucker simplification).
#pragma once

#include "geometry/curve.h"
#include "geometry/edge.h"
#include "numex/numexvector.h"

// Works on coordinates 0 and 1 of each vertex, taken in single precision
// (double and long double coordinates are rounded to float first), so
// every distance is a float. The first and last vertices are the anchors,
// for closed curves too: the subdivision runs over the vertex sequence
// 0 .. N - 1 and never over the closing edge. A span i .. j keeps the first
// of its inner vertices farthest from the line through vertices i and j
// when that distance exceeds the tolerance strictly (a distance that is
// not a number never does), and is split there; otherwise all its inner
// vertices go. A closed curve then re-tests its anchors against the lines
// through their input neighbours: the last vertex against the line from
// vertex 0 to vertex N - 2, and, only when it stays, vertex 0 against the
// line from vertex 1 to vertex N - 1.
//
// The result replaces the curve: a new closed 2-D curve on its own server
// holding copies of the kept vertices in input order (an open input comes
// back closed, and a high tolerance may leave fewer than three vertices).
// A curve without vertex, or a closed curve of one vertex, is left
// unchanged. Every vertex must hold two coordinates, else SizeError "Curve
// vertices need two coordinates" before anything changes.
//
// Cost: each span scans only its own vertices, with an explicit stack of
// spans (no recursion, whatever the contour), so a run costs O(N) per
// level of subdivision, O(N^2) at worst. Exists for int, float, double and
// long double.
template <class T>
class DouglasPeuckerCurveDecimation {
 public:
  // Tolerance 0: only vertices exactly on their chord's line go.
  DouglasPeuckerCurveDecimation();
  // In coordinate units (pixels for the editor); a negative tolerance is
  // taken as 0.
  void setTolerance(int tolerance);
  int getTolerance() const { return tolerance_; }

  // The distance from the point to the infinite line through the edge's
  // two vertices (a foot beyond either end is not clamped), on coordinates
  // 0 and 1 in single precision; when the edge's ends coincide, the
  // distance to them.
  static float findVertexDistance(const Vector<T>& point, const Edge<T>& edge);
  // Sets the distance vector to one entry per vertex of the curve: for the
  // inner vertices of the span i .. j their distance to the line through
  // vertices i and j, 0 everywhere else. UsageError "Invalid span" unless
  // 0 <= i < j < the vertex count.
  void findVerticesDistances(const Curve<T>& curve, int i, int j);
  const Vector<float>& getDistances() const { return distances_; }
  // The subdivision of the span i .. j alone: sets the keep flag (one per
  // vertex of the curve) of every inner vertex it retains and clears no
  // flag. Nothing for a curve of fewer than 3 vertices. UsageError
  // "Invalid span" for a span outside the curve or flags of another count.
  void apply(const Curve<T>& curve, Vector<bool>& keep, int i, int j) const;
  // The anchors' re-test of a closed curve (see above) on its keep flags;
  // nothing for an open curve or one of fewer than two vertices.
  // UsageError "Invalid span" for flags of another count.
  void postProcess(const Curve<T>& curve, Vector<bool>& keep) const;
  // Simplifies the curve in place (see above).
  void apply(Curve<T>& curve) const;

 private:
  int tolerance_;
  Vector<float> distances_;
};
