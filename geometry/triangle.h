// Triangle<T>: the face of the surface meshes, a closed curve of three
// vertices, with its normal, inside test, segment crossing and nearest
// point.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_TRIANGLE_H
#define VELDRA_GEOMETRY_TRIANGLE_H

#include <memory>

#include "geometry/curve.h"
#include "geometry/edge.h"

// A triangle is a closed Curve<T> whose vertices 0, 1, 2 are a, b, c; its
// type code is 0 and it is saved as a closed curve (and loads back as one).
// Almost always a view on three vertices of a mesh or curve stack: it shares
// that server, so its geometry is the shape's current geometry. Its edges,
// in cursor order, are ab, bc and the closing edge ca. Exists for int,
// float, double and long double; Triangle<int> offers only the plain
// normal, its other members throw TypeError "Method not available for type
// 'int'".
//
// Orientation: the normal (b - a) x (c - b) points to the side from which
// a, b, c turn counter-clockwise; its length is twice the area. The point
// and segment tests work in 3-D, use the tolerance eps of the element type
// (Vector<T>::epsilon(): 1e-6 for float, 1e-15 for double, 1e-18 for long
// double) and project on the axis pair that drops the normal's largest
// component: (1, 2) when it is axis 0, (0, 2) for axis 1, (0, 1) otherwise.
// The operations need a server and three vertices; points, normals and
// edges must have the triangle's space (else the SizeError of the vector
// arithmetic), and cross products need space 3.
template <class T>
class Triangle : public Curve<T> {
 public:
  // An empty closed curve without server; a mesh attaches it to its server
  // and sets its three entries.
  Triangle();
  // Three zeroed vertices of `space` coordinates on a new server; a
  // negative space throws SizeError "Invalid size".
  explicit Triangle(int space);
  // A view on vertices i, j, k of v (a, b, c). Positions outside v throw
  // UsageError "Index out of range".
  Triangle(const Vertices<T>& v, int i, int j, int k);
  // Shares the server, copies the entries and the flag.
  Triangle(const Triangle<T>& other);
  // The virtual assign (any curve may be assigned).
  Triangle<T>& operator=(const Triangle<T>& other);
  using Curve<T>::operator=;
  ~Triangle() override;

  // A new Triangle<T> sharing this one's server.
  std::unique_ptr<Shape<T>> clone() const override;

  // The curve's planar tests stay available beside the face's.
  using Curve<T>::contains;
  using Curve<T>::intersects;

  // (b - a) x (c - b), 3 components; of length 1 when `unit` (a degenerate
  // triangle keeps its zero normal). Triangle<int> refuses `unit`.
  Vector<T> normal(bool unit) const;
  // p lies in the face's plane (|(a - p) . n| < eps, so with an unnormalised
  // n the tolerance shrinks with the area) and inside the face, by the
  // curve's point test on the projection: every vertex is inside, a point on
  // an edge follows that test's half-open rule.
  bool contains(const Vector<T>& p, const Vector<T>& n) const;
  // contains(p, normal(false)).
  bool contains(const Vector<T>& p) const;
  // How the segment e meets the face of normal n: 0 no contact; 1 a clean
  // crossing inside the face, written to `out`; 2 a contact that is not a
  // clean crossing (the crossing lies within tolerance of an edge's line,
  // squared cross-product length below (2 eps)^2, or e lies in the plane
  // and meets the triangle's edges). `out` receives what the segment's plane
  // test writes: the crossing point, or e's first end when e lies in the
  // plane; it is untouched when e misses the plane.
  int intersects(const Edge<T>& e, Vector<T>& out, const Vector<T>& n) const;
  // intersects(e, out, normal(false)).
  int intersects(const Edge<T>& e, Vector<T>& out) const;
  // The Euclidean distance from p to the face; `out` receives the point of
  // the face nearest to p (the minimiser of the squared distance over the
  // face, by the region it falls in). A degenerate face (collinear or
  // coincident vertices) gives the nearest of its three edges, ab first on
  // ties.
  T closestPoint(const Vector<T>& p, Vector<T>& out) const;
};

#endif  // VELDRA_GEOMETRY_TRIANGLE_H
