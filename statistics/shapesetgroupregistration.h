// ShapeSetGroupRegistration<T>: the base of the registrations that bring
// every shape set of a group into one frame, and the group's registration
// error.
#pragma once

#include <vector>

#include "foundation/progresssubject.h"
#include "numex/numexsquarematrix.h"
#include "statistics/shapesetgroup.h"

// After apply, set i of the group has been moved by x -> R_i x + t_i
// (getRotationMatrices()[i], getTranslationVectors()[i]). The dynamics hold
// one value per step of the subclass's scheme, the first measured before
// anything moves: the mean of errorType1 of the group at that step, beside
// the standard error of that mean. Progress goes to the attached monitors;
// see the subclasses for the steps and for cancellation. Exists for float,
// double and long double.
template <class T>
class ShapeSetGroupRegistration : public ProgressSubject {
 public:
  ShapeSetGroupRegistration();
  ~ShapeSetGroupRegistration() override;

  // Registers every set of the group, moving its shapes.
  virtual void apply(ShapeSetGroup<T>& group) = 0;

  const std::vector<SquareMatrix<T>>& getRotationMatrices() const { return rotations_; }
  const std::vector<Vector<T>>& getTranslationVectors() const { return translations_; }
  const std::vector<T>& getDynamics() const { return dynamics_; }
  // Replaces the contents of the two vectors by the dynamics and their
  // standard errors.
  void getDynamics(std::vector<T>& dynamics, std::vector<T>& errors) const;
  // How many set registrations of the last apply stopped at their cap
  // (ShapeSetRegistration<T>::kMaxIterations) instead of converging.
  int getNumCappedRegistrations() const { return cappedRegistrations_; }

  // The root-mean-square vertex distances between the reference shapes of
  // every pair of sets (i, j), i < j, in the order (0, 1), (0, 2), ...,
  // (n - 2, n - 1), each pair's values in shape order (ShapeSet<T>::
  // rmsDistances of the reference subsets): k n (n - 1) / 2 values for k
  // reference shapes per set; empty for fewer than two sets. Every set needs
  // as many reference shapes as each set before it (SizeError "The other set
  // has fewer entries than this set"); the distance errors pass through.
  static Vector<T> errorType1(const ShapeSetGroup<T>& group);

 protected:
  // Appends the mean of errorType1 of the group and its standard error (the
  // sample form when there are several values, the plain form for one).
  // The errors of the measure and of the mean of no value ("This vector is
  // empty.") pass through before anything is appended.
  void recordError(const ShapeSetGroup<T>& group);
  // Empties the dynamics and their standard errors.
  void clearDynamics();

  std::vector<SquareMatrix<T>> rotations_;
  std::vector<Vector<T>> translations_;
  int cappedRegistrations_;

 private:
  std::vector<T> dynamics_;
  std::vector<T> dynamicsErrors_;
};
