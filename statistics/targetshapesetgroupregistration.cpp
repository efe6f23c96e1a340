// TargetShapeSetGroupRegistration<T>: the registration of every set of a
// group onto the target.
#include "statistics/targetshapesetgroupregistration.h"

#include "foundation/elementtypes.h"
#include "foundation/usageerror.h"
#include "statistics/shapesetregistration.h"

namespace {

// One message serves both checks, so getTargetShapeSet and apply report a missing target alike.
const char* const kNoTarget = "No target shape set";

}  // namespace

template <class T>
TargetShapeSetGroupRegistration<T>::TargetShapeSetGroupRegistration() : target_(nullptr) {}

template <class T>
TargetShapeSetGroupRegistration<T>::~TargetShapeSetGroupRegistration() = default;

template <class T>
const ShapeSet<T>& TargetShapeSetGroupRegistration<T>::getTargetShapeSet() const {
  if (target_ == nullptr)
    throwError<UsageError>(
        "const ShapeSet<T>& TargetShapeSetGroupRegistration<T>::getTargetShapeSet() const",
        kNoTarget);
  return *target_;
}

template <class T>
void TargetShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>& group) {
  if (target_ == nullptr)
    throwError<UsageError>("void TargetShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>&)",
                           kNoTarget);
  const int n = group.getNumShapeSets();
  // resize keeps earlier entries, so after a cancel or an error the slots of sets not reached
  // still hold what the previous apply left.
  this->rotations_.resize(static_cast<std::size_t>(n));
  this->translations_.resize(static_cast<std::size_t>(n));
  this->notifyStarted("");
  this->cappedRegistrations_ = 0;
  // This is measured before any set moves; a group of fewer than two sets fails here, after the
  // started notice but before the loop.
  this->recordError(group);
  for (int i = 0; i < n; ++i) {
    // A fresh registration per set keeps its dynamics from accumulating across sets, and its
    // motion starts from the identity.
    ShapeSetRegistration<T> registration;
    registration.apply(*group[i], *target_);
    if (!registration.converged()) ++this->cappedRegistrations_;
    this->rotations_[static_cast<std::size_t>(i)] = registration.getRotationMatrix();
    this->translations_[static_cast<std::size_t>(i)] = registration.getTranslationVector();
    this->notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(n));
    if (this->isCanceled()) {
      this->notifyCanceled("");
      // Returning here skips the second recordError, so a cancelled run adds only the before entry
      // to the dynamics.
      return;
    }
  }
  this->recordError(group);
  this->notifyFinished("");
}

#define VELDRA_INSTANTIATE(T) template class TargetShapeSetGroupRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
