// Edge<T>: the line segment, an open curve of two vertices, with its
// nearest-point, plane-crossing and projected segment tests.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_EDGE_H
#define VELDRA_GEOMETRY_EDGE_H

#include <memory>

#include "geometry/curve.h"

// An edge is an open Curve<T> whose vertices 0 and 1 are its ends a and b;
// its type code is 1 and it is saved as an open curve (and loads back as
// one). Usually it is a view: an edge built on a curve or mesh, or the
// current edge of a curve's edge cursor, shares that shape's server, so it
// sees the current coordinates and writing through it writes the shape. An
// edge built with a space of its own owns a fresh server of two vertices.
// Exists for int, float, double and long double.
//
// The queries read a and b as they stand in the server and use no
// tolerance: every comparison is exact. They need an edge with a server and
// two vertices. Results go into `out` by vector assignment (it takes the
// point's size; a shallow vector of another size throws the UsageError of
// Vector<T>::setSize, after the tests were made).
template <class T>
class Edge : public Curve<T> {
 public:
  // An empty open curve without server.
  Edge();
  // Two zeroed vertices of `space` coordinates on a new server; a negative
  // space throws SizeError "Invalid size".
  explicit Edge(int space);
  // A view on vertices i (a) and j (b) of v: shares v's server and names
  // the same server vertices. Positions outside v throw UsageError "Index
  // out of range".
  Edge(const Vertices<T>& v, int i, int j);
  // Shares the server, copies the entries and the flag.
  Edge(const Edge<T>& other);
  // The virtual assign (any curve may be assigned).
  Edge<T>& operator=(const Edge<T>& other);
  using Curve<T>::operator=;
  ~Edge() override;

  // A new Edge<T> sharing this one's server.
  std::unique_ptr<Shape<T>> clone() const override;

  // The point of the segment nearest to p (all coordinates) into `out`;
  // returns the unclamped position t of p's foot on the line ab (a at 0, b
  // at 1). A zero-length edge gives a and returns 0. Edge<int> returns the
  // truncated integer quotient, and writes the foot clamped to the segment,
  // rounded to the nearest integer coordinates. A p of another size throws
  // SizeError "Incompatible vector dimensions", out untouched.
  T closestPoint(const Vector<T>& p, Vector<T>& out) const;
  // How the segment meets the plane of the points x with n . x = d (n of
  // any length): 0 no common point (out untouched); 1 one point, written to
  // `out` (an end when that end lies in the plane); 2 the whole segment lies
  // in the plane, its end a written to `out`. An n of another size throws
  // the SizeError of Vector<T>::scalarProduct. Edge<int> throws TypeError
  // "Method not available for type 'int'" at once.
  int intersects(const Vector<T>& n, T d, Vector<T>& out) const;
  // The curve test, which the plane test above would hide.
  using Curve<T>::intersects;
  // The projections of the two segments on axes i and j have a common
  // point, ends included; parallel, collinear and zero-length segments never
  // meet. When true and `out` is not null, `out` gets that point as (its
  // coordinate on i, on j). Edge<int> decides exactly in 64 bits and
  // truncates the point's coordinates toward zero.
  bool projectionIntersects(const Edge<T>& other, int i, int j, Vector<T>* out) const;
  // The same against the infinite line through the other edge: true when
  // that line crosses or touches this projected segment, false when it is
  // parallel to it (even when it contains it).
  bool projectionIntersectsLine(const Edge<T>& other, int i, int j, Vector<T>* out) const;

 private:
  // What the other edge stands for in the projected tests.
  enum class Reach { Segment, Line };

  bool projectionMeets(const Edge<T>& other, int i, int j, Vector<T>* out, Reach reach) const;
};

#endif  // VELDRA_GEOMETRY_EDGE_H
