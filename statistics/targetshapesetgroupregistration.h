// TargetShapeSetGroupRegistration<T>: every shape set of a group registered
// onto one fixed target set.
#pragma once

#include "statistics/shapesetgroupregistration.h"

// Each set is registered on its own onto the target with a
// ShapeSetRegistration<T> (the target only read; a set that is the target
// itself stays in place), so the order does not matter. Every apply adds
// two entries to the dynamics, the group's error before and after; the
// standard error takes the sample form for several values and the plain
// form for one. Progress: started (""), (i + 1, n) after set i, finished
// (""). The cancel flag is read after each set: a cancelled run sends
// canceled ("") and returns, the sets done keeping their motions. Exists
// for float, double and long double.
template <class T>
class TargetShapeSetGroupRegistration : public ShapeSetGroupRegistration<T> {
 public:
  // No target.
  TargetShapeSetGroupRegistration();
  ~TargetShapeSetGroupRegistration() override;

  // Keeps the address of the target, which must outlive every apply.
  void setTargetShapeSet(const ShapeSet<T>& target) { target_ = &target; }
  // The target; UsageError "No target shape set" when none was given.
  const ShapeSet<T>& getTargetShapeSet() const;

  // UsageError "No target shape set" when none was given, and the
  // SizeError "This vector is empty." of a group of fewer than two sets,
  // before anything moves; the errors of a set's registration pass through,
  // the sets before it keeping their motions.
  void apply(ShapeSetGroup<T>& group) override;

 private:
  const ShapeSet<T>* target_;
};
