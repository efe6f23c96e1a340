// TargetShapeSetGroupWarping<T>: every shape set of a group warped onto one
// target set by polynomial warps fitted on the reference shapes.
#pragma once

#include "foundation/progresssubject.h"
#include "statistics/shapesetgroup.h"

// For each set in group order a fresh PolynomialWarp<T> of the given degree
// is fitted from the set's reference shapes (with their extension shapes,
// as one vertex stack) onto the target's, vertex k onto vertex k, and moves
// the whole set, reference shapes and others with their extension shapes.
// It counts the vertices of the sets' own shapes it moved (evaluations,
// extension shapes left out) and the vertices, extension shapes included,
// at which the fitted warp is not locally invertible after the move
// (Jacobian errors). Progress: started (""), progressed (1, n + 1), then
// (i + 2, n + 1) after set i, finished (""); the warps' own notices are not
// passed on. The cancel flag is read after each set: a cancelled run sends
// canceled ("") and stops, the sets done staying warped. Exists for float,
// double and long double.
template <class T>
class TargetShapeSetGroupWarping : public ProgressSubject {
 public:
  // No target, counts 0.
  TargetShapeSetGroupWarping();
  ~TargetShapeSetGroupWarping() override;

  // Keeps the address of the target, which must outlive every apply.
  void setTargetShapeSet(const ShapeSet<T>& set) { target_ = &set; }
  const ShapeSet<T>* getTargetShapeSet() const { return target_; }

  // Warps every set of the group onto the target; the counts restart at 0.
  // UsageError "No target shape set" before anything moves when no target
  // was given; SizeError "Source and target point stacks differ in size"
  // before a set moves whose reference vertices are missing or differ in
  // number from the target's. These and the errors of the fits leave the
  // sets before it warped and the counts at their sums, without the
  // finished notice.
  void apply(ShapeSetGroup<T>& group, int degree);

  int numEvaluations() const { return evaluations_; }
  int numJacobianErrors() const { return jacobianErrors_; }

 private:
  const ShapeSet<T>* target_;
  int evaluations_;
  int jacobianErrors_;
};
