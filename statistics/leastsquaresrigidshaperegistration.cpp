// LeastSquaresRigidShapeRegistration<T>: the fit by vertex order or from a
// correspondence list.
#include "statistics/leastsquaresrigidshaperegistration.h"

#include "foundation/elementtypes.h"
#include "foundation/programerror.h"
#include "geometry/shape.h"
#include "statistics/localframe.h"

template <class T>
LeastSquaresRigidShapeRegistration<T>::LeastSquaresRigidShapeRegistration() = default;

template <class T>
LeastSquaresRigidShapeRegistration<T>::~LeastSquaresRigidShapeRegistration() = default;

template <class T>
void LeastSquaresRigidShapeRegistration<T>::fit(const Shape<T>& moving, const Shape<T>& target) {
  fit(moving, target, nullptr);
}

template <class T>
void LeastSquaresRigidShapeRegistration<T>::fit(const Shape<T>& moving, const Shape<T>& target,
                                                const Correspondences& pairs) {
  fit(moving, target, &pairs);
}

template <class T>
void LeastSquaresRigidShapeRegistration<T>::fit(const Shape<T>& moving, const Shape<T>& target,
                                                const Correspondences* pairs) {
  if (pairs == nullptr && moving.getSize() != target.getSize())
    throwError<ProgramError>("void RigidShapeRegistration<T>::fit(...)",
                             "Moving and target shapes have distinct sizes");
  // Each shape is fitted in a frame of its own near it, through a copy
  // where that frame is not plain; the translation is then carried back.
  const detail::LocalFrame<T> movingFrame({&moving});
  const detail::LocalFrame<T> targetFrame({&target});
  const std::unique_ptr<Shape<T>> movingCopy =
      movingFrame.isPlain() ? nullptr : movingFrame.copyIn(moving);
  const std::unique_ptr<Shape<T>> targetCopy =
      targetFrame.isPlain() ? nullptr : targetFrame.copyIn(target);
  const Shape<T>& movingPoints = movingCopy != nullptr ? *movingCopy : moving;
  const Shape<T>& targetPoints = targetCopy != nullptr ? *targetCopy : target;
  Vector<T> translation;
  SquareMatrix<T> rotation;
  if (pairs == nullptr) {
    movingPoints.computeLSRegistration(translation, rotation, targetPoints);
  } else {
    movingPoints.computeLSRegistration(translation, rotation, targetPoints, *pairs);
  }
  this->setMotion(rotation, targetFrame.translationOutOf(rotation, translation, movingFrame));
}

#define VELDRA_INSTANTIATE(T) template class LeastSquaresRigidShapeRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
