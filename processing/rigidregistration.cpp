// RigidRegistration<T>: the result of a rigid registration.
#include "processing/rigidregistration.h"

#include <utility>

#include "foundation/elementtypes.h"

template <class T>
RigidRegistration<T>::RigidRegistration() = default;

template <class T>
RigidRegistration<T>::~RigidRegistration() = default;

// Both are taken by value and moved into the members, so the translation and rotation are replaced
// together.
template <class T>
void RigidRegistration<T>::setResult(Vector<double> translation, Matrix<double> rotation) {
  translation_ = std::move(translation);
  rotation_ = std::move(rotation);
}

// One explicit instantiation per floating type the macro lists.
#define VELDRA_INSTANTIATE(T) template class RigidRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
