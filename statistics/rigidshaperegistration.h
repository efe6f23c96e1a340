// RigidShapeRegistration<T>: the rigid transform v -> R v + t that the
// principal-axes and least-squares registrations fit.
#pragma once

#include "numex/numexsquarematrix.h"
#include "statistics/shaperegistration.h"

// R (n x n) and t (n elements) start empty, not as the identity: an
// unfitted registration maps an empty point to itself and refuses any
// other. Every fit of a subclass writes a proper rotation (determinant +1)
// and a translation of the same order, together. Exists for float, double
// and long double.
template <class T>
class RigidShapeRegistration : public ShapeRegistration<T> {
 public:
  using ShapeTransform<T>::apply;

  // Unfitted: R 0 x 0, t empty.
  RigidShapeRegistration();
  ~RigidShapeRegistration() override;

  const SquareMatrix<T>& getRotationMatrix() const { return rotation_; }
  const Vector<T>& getTranslationVector() const { return translation_; }

  // point = R point + t. A point whose size differs from the order of R
  // throws SizeError "Incompatible vector and matrix dimensions" and keeps
  // its value.
  void apply(Vector<T>& point) const override;

 protected:
  // Replaces the fitted motion.
  void setMotion(const SquareMatrix<T>& rotation, const Vector<T>& translation);

 private:
  SquareMatrix<T> rotation_;
  Vector<T> translation_;
};
