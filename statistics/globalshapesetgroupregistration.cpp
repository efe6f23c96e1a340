// GlobalShapeSetGroupRegistration<T>: sweeps of registrations of every set
// onto the average of the others.
#include "statistics/globalshapesetgroupregistration.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/elementtypes.h"
#include "foundation/usageerror.h"
#include "geometry/shape.h"
#include "statistics/localframe.h"
#include "statistics/matchederror.h"
#include "statistics/ownedshapeset.h"
#include "statistics/settling.h"
#include "statistics/shapesetregistration.h"

template <class T>
GlobalShapeSetGroupRegistration<T>::GlobalShapeSetGroupRegistration() : converged_(true) {}

template <class T>
GlobalShapeSetGroupRegistration<T>::~GlobalShapeSetGroupRegistration() = default;

template <class T>
void GlobalShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>& group) {
  // Every set is checked before anything moves, so a rejected group is left exactly as it was.
  for (int i = 0; i < group.getNumShapeSets(); ++i) {
    const ShapeSet<T> references = group[i]->referenceShapeSet();
    if (!references.onlyShapeType(ShapeType::ClosedQuadMesh))
      throwError<UsageError>("void GlobalShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>&)",
                             "At least some references are not quadrangular surfaces");
  }
  applyQuadMeshCase(group);
}

template <class T>
void GlobalShapeSetGroupRegistration<T>::applyQuadMeshCase(ShapeSetGroup<T>& group) {
  const int n = group.getNumShapeSets();
  this->notifyStarted("");
  // The count of registrations that stopped at their own cap starts again at zero on each run.
  this->cappedRegistrations_ = 0;
  // The sweeps work in one frame near the reference shapes of the whole
  // group (a translation of all of them, which changes no result but
  // rounding), each distinct set moved into it once. A group of fewer than
  // two sets has nothing to register: it stays in plain coordinates.
  std::vector<const Shape<T>*> references;
  std::vector<ShapeSet<T>*> sets;
  // With fewer than two sets both lists stay empty, so the frame is built from no references and
  // no set is moved into it.
  if (n > 1) {
    for (int i = 0; i < n; ++i) {
      const ShapeSet<T>& set = *group[i];
      for (int k = 0; k < set.getSize(); ++k)
        if (set[k] != nullptr && set.isReference(k)) references.push_back(set[k]);
      // A set that appears twice in the group is moved into the frame only once.
      if (std::find(sets.begin(), sets.end(), group[i]) == sets.end()) sets.push_back(group[i]);
    }
  }
  const detail::LocalFrame<T> frame(references);
  const detail::Settling settling =
      detail::within(frame, sets, [&] { return sweepUntilSettled(group); });
  // The sweeps build each translation in the frame's coordinates; translationOutOf re-expresses
  // it, given that set's rotation, so the record acts on plain coordinates.
  for (int i = 0; i < n; ++i) {
    Vector<T>& translation = this->translations_[static_cast<std::size_t>(i)];
    translation =
        frame.translationOutOf(this->rotations_[static_cast<std::size_t>(i)], translation, frame);
  }
  // Only a run that reaches the cap clears converged_; a cancelled run still counts as converged.
  converged_ = settling != detail::Settling::Capped;
  if (settling == detail::Settling::Stopped) {
    this->notifyCanceled("");
    return;
  }
  this->notifyFinished("");
}

template <class T>
detail::Settling GlobalShapeSetGroupRegistration<T>::sweepUntilSettled(ShapeSetGroup<T>& group) {
  const int n = group.getNumShapeSets();
  // For example, n = 10 gives ceil(3.162) + 3 = 7 sweeps as the first progress limit.
  const int expectedSweeps = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))) + 3;
  // Each reference copy shares its set's shapes, so matching the local copy onto set 1 reindexes
  // the group's own meshes; with two sets or fewer nothing is matched.
  if (n > 2) {
    const ShapeSet<T> second = group[1]->referenceShapeSet();
    for (int i = 2; i < n; ++i) {
      ShapeSet<T> references = group[i]->referenceShapeSet();
      references.matchSurfaces(second);
    }
  }

  // Working copies: the reference subsets, sharing the sets' shapes.
  std::vector<std::unique_ptr<ShapeSet<T>>> copies;
  ShapeSetGroup<T> working;
  this->rotations_.resize(static_cast<std::size_t>(n));
  this->translations_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    copies.push_back(std::make_unique<ShapeSet<T>>(group[i]->referenceShapeSet()));
    working.addShapeSet(*copies.back());
    const ShapeSet<T>& copy = *copies.back();
    // The dimension comes from the first entry; an empty copy, or one whose first entry is null,
    // gets a 0-dimensional identity and zero translation.
    const int d = copy.getSize() > 0 && copy[0] != nullptr ? copy[0]->getSpace() : 0;
    this->rotations_[static_cast<std::size_t>(i)].setIdentity(d);
    this->translations_[static_cast<std::size_t>(i)].setZeros(d);
  }
  // The dynamics are cleared first, so back() is the error before any motion, and settle uses it
  // as its starting value.
  this->clearDynamics();
  this->recordError(working);
  T scale = T(0);
  // The largest coordinate scale over all copies feeds the tolerance that settle compares each
  // change in error against.
  for (const auto& copy : copies) scale = std::max(scale, detail::coordinateScale(*copy));

  int limit = expectedSweeps;
  return detail::settle(
      this->getDynamics().back(), scale, kMaxSweeps,
      "void GlobalShapeSetGroupRegistration<T>::applyQuadMeshCase(ShapeSetGroup<T>&)",
      [&](int sweep) -> std::optional<T> {
        // The total is extended before it is reached, so progress never reports done >= total;
        // with 7 expected sweeps, sweep 7 raises the limit to 14.
        if (sweep == limit) limit = expectedSweeps + sweep;
        for (int j = 0; j < n; ++j) {
          // The average is taken from the other copies at their current positions, so sets moved
          // earlier in this sweep already count.
          ShapeSetGroup<T> others(working);
          others.removeShapeSet(*copies[static_cast<std::size_t>(j)]);
          const detail::OwnedShapeSet<T> average(new ShapeSet<T>(others.average()));
          // Set j's meshes are reindexed onto the average before registration, so vertex k pairs
          // with vertex k.
          copies[static_cast<std::size_t>(j)]->matchSurfaces(*average);
          ShapeSetRegistration<T> registration;
          registration.apply(*group[j], *average);
          if (!registration.converged()) ++this->cappedRegistrations_;
          const SquareMatrix<T>& r = registration.getRotationMatrix();
          SquareMatrix<T>& rotation = this->rotations_[static_cast<std::size_t>(j)];
          Vector<T>& translation = this->translations_[static_cast<std::size_t>(j)];
          // The new motion is applied after the old one: R becomes r R and t becomes r t + t_r, so
          // the record maps x to R x + t for the whole run.
          rotation = SquareMatrix<T>(r * rotation);
          translation = r * translation + registration.getTranslationVector();
          // For example, with n = 3 and limit 7, set 2 of sweep 1 reports 5 of 21.
          this->notifyProgressed(static_cast<unsigned int>(sweep * n + j),
                                 static_cast<unsigned int>(limit * n));
          // Cancelling mid-sweep returns before the error is recorded, so that sweep leaves no
          // entry in the dynamics.
          if (this->isCanceled()) return std::nullopt;
        }
        // The error after a full sweep is what settle compares with the previous one.
        this->recordError(working);
        return this->getDynamics().back();
      });
}

#define VELDRA_INSTANTIATE(T) template class GlobalShapeSetGroupRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
