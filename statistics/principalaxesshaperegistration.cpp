// PrincipalAxesShapeRegistration<T>: the principal-axes frame of a shape
// or of a set.
#include "statistics/principalaxesshaperegistration.h"

#include "foundation/elementtypes.h"
#include "geometry/vertexstack.h"

template <class T>
PrincipalAxesShapeRegistration<T>::PrincipalAxesShapeRegistration() = default;

template <class T>
PrincipalAxesShapeRegistration<T>::~PrincipalAxesShapeRegistration() = default;

template <class T>
void PrincipalAxesShapeRegistration<T>::fit(const Shape<T>&, const Shape<T>&) {}

template <class T>
void PrincipalAxesShapeRegistration<T>::fit(const Shape<T>& shape) {
  // computePAT gives x' = R (x + s) with s = -c, that is t = R s.
  Vector<T> shift;
  SquareMatrix<T> rotation;
  shape.computePAT(shift, rotation);
  this->setMotion(rotation, rotation * shift);
}

template <class T>
void PrincipalAxesShapeRegistration<T>::fit(const ShapeSet<T>& set) {
  fit(static_cast<const Shape<T>&>(set.asVertexStack()));
}

#define VELDRA_INSTANTIATE(T) template class PrincipalAxesShapeRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
