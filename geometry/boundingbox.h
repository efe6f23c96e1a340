// BoundingBox<T>: the axis-aligned box given by two corner vectors, with
// containment tests, extents, union, margins, grid snapping and its corner
// list; Shape<T>::boundingBox() is defined beside it.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_BOUNDINGBOX_H
#define VELDRA_GEOMETRY_BOUNDINGBOX_H

#include "geometry/vertices.h"
#include "numex/numexvector.h"

// A value holding two corners, vertex1 and vertex2, of any dimension. The
// dimension d of the box is the size of vertex1. Nothing ties the corners
// together: isValid() tells whether their sizes agree, rectify() orders them
// so that vertex1 is the lower and vertex2 the upper corner. Members read
// vertex2 and argument points at the indexes of vertex1, so callers give
// corners of one size and points of at least that size. contains, merge and
// adjustToResolution assume a rectified box. Coordinates are in the units
// of the shape they come from. Exists for int, float, double and long
// double; integer arithmetic wraps as Vector<int> does.
//
// The empty box has two corners of dimension 0: it is not valid, it
// contains every point, and merging it with a box gives that box.
template <class T>
class BoundingBox {
 public:
  // The empty box.
  BoundingBox();
  // Copies of the two corners, in the order given (neither checked nor
  // ordered).
  BoundingBox(const Vector<T>& vertex1, const Vector<T>& vertex2);

  const Vector<T>& getVertex1() const { return vertex1_; }
  const Vector<T>& getVertex2() const { return vertex2_; }
  // The corner becomes a copy of v, taking its dimension.
  void setVertex1(const Vector<T>& v) { vertex1_ = v; }
  void setVertex2(const Vector<T>& v) { vertex2_ = v; }
  // vertex1 has at least one coordinate and vertex2 as many.
  bool isValid() const;

  // The smaller and larger corner coordinate on the axis, and their
  // absolute difference, whatever the order of the corners.
  T min(int axis) const;
  T max(int axis) const;
  T width(int axis) const;
  // The d widths.
  Vector<T> widths() const;
  // The distance between the corners (Vector<T>::distance: its SizeError
  // for corners of different sizes; TypeError for int).
  T diagonal() const;
  // The centre (vertex1 + vertex2) / 2, truncated toward zero for int.
  // Corners of different sizes throw the SizeError of Vector<T>::operator+.
  Vector<T> cog() const;
  // Whether the point lies in the box, faces, edges and corners included.
  bool contains(const Vector<T>& point) const;
  // Whether any vertex of the shape lies in the box (the first found ends
  // the walk); false for a shape without vertices. O(n d).
  bool containsAny(const Shape<T>& shape) const;
  // The smallest box holding both rectified boxes: per axis the lower of
  // the vertex1 and the higher of the vertex2 coordinates, over d axes of
  // this box. An empty box contributes nothing.
  BoundingBox<T> merge(const BoundingBox<T>& other) const;
  // A point list of 2^d corners on a new server of space d: corner i takes
  // vertex1[k] on every axis k whose bit k of i is 1, vertex2[k] otherwise,
  // so corner 0 is vertex2 and the last is vertex1. RangeError "Too many
  // corners" for d >= 31, whose count does not fit an int.
  Vertices<T> vertices() const;

  // Swaps the corner coordinates on every axis where vertex1 is above.
  void rectify();
  // Moves every coordinate of vertex1 down and of vertex2 up by `margin`
  // (each corner over its own size); a negative margin shrinks the box.
  void expand(T margin);
  // The same with one margin per axis: vertex1 -= margins, then vertex2 +=
  // margins, with the SizeError of those operators for another size (when
  // only vertex2 differs, vertex1 has already moved).
  void expand(const Vector<T>& margins);
  // Grows every axis symmetrically to the smallest whole number of cells
  // of size `resolution` and returns the d cell counts (0 for an axis of
  // width 0, which stays; a width that is already a multiple stays too).
  // Floating types compute in T; int computes in double and truncates the
  // new corners toward zero. ValueError "Resolution must be positive" for a
  // resolution <= 0 or NaN, RangeError "Too many cells" when a count is
  // beyond int or not a number; all axes are checked before any corner
  // moves.
  Vector<int> adjustToResolution(T resolution);

 private:
  Vector<T> vertex1_;
  Vector<T> vertex2_;
};

#endif  // VELDRA_GEOMETRY_BOUNDINGBOX_H
