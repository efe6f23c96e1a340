// PrincipalAxesShapeRegistration<T>: the rigid motion that moves a shape
// (or the shapes of a set together) into its own principal-axes frame.
#pragma once

#include "statistics/rigidshaperegistration.h"

// After a fit, row k of R is the unit axis of the k-th largest spread of
// the vertices (from the Jacobi decomposition of their scatter matrix,
// sorted, so R is a rotation, never a reflection) and t = -R c with c their
// centre of gravity: a point v goes to R (v - c). Each vertex counts once.
// The centre and the scatter are taken in a frame near the vertices
// (through a copy of a shape far from the origin), so that they keep the
// precision of the shape's size. Fits send no notice and leave the shapes
// unchanged. Exists for float, double and long double.
template <class T>
class PrincipalAxesShapeRegistration : public RigidShapeRegistration<T> {
 public:
  PrincipalAxesShapeRegistration();
  ~PrincipalAxesShapeRegistration() override;

  // Does nothing: this registration needs no target.
  void fit(const Shape<T>& source, const Shape<T>& target) override;
  // The frame of the shape's vertices. SizeError "This shape contains no
  // vertex" for a shape without vertices, before R or t changes.
  virtual void fit(const Shape<T>& shape);
  // The frame of every present shape of the set with its extension shapes
  // (ShapeSet<T>::asVertexStack), through fit(const Shape<T>&).
  virtual void fit(const ShapeSet<T>& set);

  // Moves `set` into the frame of its reference shapes, as fit on
  // set.referenceShapeSet() and apply(set) do, but with the signs of the
  // axes that the decomposition leaves to chance chosen against `aligned`,
  // a set already in its own frame: of the decomposition's frame and those
  // that differ from it by a half turn about one axis (a sign change of two
  // axes; in the plane the only one changes both), the one whose reference
  // shapes lie closest to those of `aligned` (the mean rms distance after
  // matching the closed quad meshes, as ShapeSetRegistration measures it),
  // the decomposition's own first among equals. Sign changes are exact, so
  // the set ends where R x + t puts it, R and t the motion kept; its closed
  // quad reference meshes end re-indexed by their best cyclic shift
  // against those of `aligned` in that frame. The errors of the fit, the
  // matching and the distances pass through.
  void alignTowards(ShapeSet<T>& set, const ShapeSet<T>& aligned);
};
