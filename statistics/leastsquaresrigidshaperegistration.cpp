// LeastSquaresRigidShapeRegistration<T>: the fit by vertex order or from a
// correspondence list.
#include "statistics/leastsquaresrigidshaperegistration.h"

#include "foundation/elementtypes.h"
#include "foundation/programerror.h"
#include "geometry/shape.h"
#include "statistics/localframe.h"

// The constructor and destructor hold no work of their own; every fit keeps its result only in the
// base class through setMotion.
template <class T>
LeastSquaresRigidShapeRegistration<T>::LeastSquaresRigidShapeRegistration() = default;

template <class T>
LeastSquaresRigidShapeRegistration<T>::~LeastSquaresRigidShapeRegistration() = default;

template <class T>
void LeastSquaresRigidShapeRegistration<T>::fit(const Shape<T>& moving, const Shape<T>& target) {
  // A null list pairs the shapes by vertex order. The pointer form below does the frame work for
  // both public forms.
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
  // Each shape is fitted in a frame of its own near it, through a copy
  // where that frame is not plain; the translation is then carried back.
  const detail::LocalFrame<T> movingFrame({&moving});
  const detail::LocalFrame<T> targetFrame({&target});
  // A plain frame needs no copy, so the shape itself is fitted. Each shape gets a frame of its
  // own, so each origin lies near its own vertices.
  const std::unique_ptr<Shape<T>> movingCopy =
      movingFrame.isPlain() ? nullptr : movingFrame.copyIn(moving);
  const std::unique_ptr<Shape<T>> targetCopy =
      targetFrame.isPlain() ? nullptr : targetFrame.copyIn(target);
  // A separate registration does the fit in the frames. This object's R and t change only through
  // the setMotion at the end, after every step that can throw has returned.
  LeastSquaresRigidShapeRegistration<T> inFrames;
  inFrames.fitAsGiven(movingCopy != nullptr ? *movingCopy : moving,
                      targetCopy != nullptr ? *targetCopy : target, pairs);
  const SquareMatrix<T>& rotation = inFrames.getRotationMatrix();
  // R is the same in both coordinate systems; only the translation changes, t = u + (o_target -
  // o_moving) + (I - R) o_moving. Example: R = I, u = (1, 0, 0), o_moving = (1024, 0, 0), o_target
  // = (2048, 0, 0) give t = (1025, 0, 0).
  this->setMotion(rotation, targetFrame.translationOutOf(rotation, inFrames.getTranslationVector(),
                                                         movingFrame));
}

template <class T>
void LeastSquaresRigidShapeRegistration<T>::fitAsGiven(const Shape<T>& moving,
                                                       const Shape<T>& target,
                                                       const Correspondences* pairs) {
  Vector<T> translation;
  SquareMatrix<T> rotation;
  if (pairs == nullptr) {
    // Sizes must match only when pairing by order. A list may pair shapes of different sizes.
    if (moving.getSize() != target.getSize())
      throwError<ProgramError>("void RigidShapeRegistration<T>::fit(...)",
                               "Moving and target shapes have distinct sizes");
    moving.computeLSRegistration(translation, rotation, target);
  } else {
    moving.computeLSRegistration(translation, rotation, target, *pairs);
  }
  // This is reached only after computeLSRegistration returned, so a refusal leaves the earlier
  // motion in place.
  this->setMotion(rotation, translation);
}

#define VELDRA_INSTANTIATE(T) template class LeastSquaresRigidShapeRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
