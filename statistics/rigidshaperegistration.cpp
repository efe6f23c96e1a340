// RigidShapeRegistration<T>: the fitted rotation and translation applied to
// a point.
#include "statistics/rigidshaperegistration.h"

#include "foundation/elementtypes.h"

// Applies the stored motion as R point + t, and lets subclasses replace R and t together through
// setMotion.
template <class T>
RigidShapeRegistration<T>::RigidShapeRegistration() = default;

template <class T>
RigidShapeRegistration<T>::~RigidShapeRegistration() = default;

template <class T>
void RigidShapeRegistration<T>::apply(Vector<T>& point) const {
  // A size mismatch throws inside the product, before the assignment, so point keeps its value.
  point = rotation_ * point;
  point += translation_;
}

template <class T>
void RigidShapeRegistration<T>::setMotion(const SquareMatrix<T>& rotation,
                                          const Vector<T>& translation) {
  // Both copies are made before either member changes, so a throwing copy leaves the old motion
  // whole.
  SquareMatrix<T> r(rotation);
  Vector<T> t(translation);
  rotation_.swap(r);
  translation_.swap(t);
}

#define VELDRA_INSTANTIATE(T) template class RigidShapeRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
