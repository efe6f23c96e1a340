// LeastSquaresRigidShapeRegistration<T>: the rigid motion that best carries
// paired vertices of a moving shape onto a target shape.
#pragma once

#include <vector>

#include "statistics/rigidshaperegistration.h"

// Minimises the sum over the pairs (m, q) of |R m + t - q|^2, every pair
// counting once, without scale: R from the singular value decomposition of
// the cross-covariance of the centred pairs (orthogonal Procrustes), a
// reflection turned into the nearest rotation by flipping the pair with the
// smallest singular value (the last of equal ones), and t carrying the
// centre of the moving vertices through R onto the centre of their
// partners (counted with multiplicity). Shape<T>::computeLSRegistration
// does the work, on each shape in a frame of its own near it (through a
// copy of a shape far from the origin), so that the centres and sums keep
// the precision of the shapes' size; t is then carried back. A fit sends
// no notice, leaves both shapes unchanged and replaces R and t only when it
// succeeds. Exists for float, double and long double.
template <class T>
class LeastSquaresRigidShapeRegistration : public RigidShapeRegistration<T> {
 public:
  using Correspondences = std::vector<Vector<unsigned int>>;

  LeastSquaresRigidShapeRegistration();
  ~LeastSquaresRigidShapeRegistration() override;

  // Vertex i of `moving` with vertex i of `target`, each in its own walk
  // order. ProgramError "Moving and target shapes have distinct sizes" for
  // other vertex counts, before anything else.
  void fit(const Shape<T>& moving, const Shape<T>& target) override;
  // Vertex i of `moving` with the target vertex at locator pairs[i]; the
  // shapes may differ in size, and extra entries are ignored. SizeError
  // "Correspondence list too short", RangeError "Invalid locator".
  void fit(const Shape<T>& moving, const Shape<T>& target, const Correspondences& pairs);
  // Both forms: a null list pairs by vertex order. Either way SizeError
  // "This shape contains no vertex" for an empty shape and "The dimensions
  // of the two matrices differ" for shapes of different spaces.
  void fit(const Shape<T>& moving, const Shape<T>& target, const Correspondences* pairs);

 protected:
  // fit on the coordinates as they stand, with the same refusals: for
  // shapes that a caller has already brought near the origin.
  void fitAsGiven(const Shape<T>& moving, const Shape<T>& target, const Correspondences* pairs);
};
