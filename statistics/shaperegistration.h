// ShapeRegistration<T>: a shape transform that is fitted from a moving
// (source) shape onto a target shape.
#pragma once

#include "statistics/shapetransform.h"

// The common base of the rigid registrations and the warps. Fits take the
// moving shape first and the target second; the fitted transform is then
// applied with the inherited apply operations. Exists for float, double and
// long double.
template <class T>
class ShapeRegistration : public ShapeTransform<T> {
 public:
  ShapeRegistration();
  ~ShapeRegistration() override;

  // Computes the transform that carries `source` onto `target`.
  virtual void fit(const Shape<T>& source, const Shape<T>& target) = 0;
};
