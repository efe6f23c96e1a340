// GlobalShapeSetGroupRegistration<T>: every shape set of a group registered
// onto the average of the others, sweep after sweep, until the group's
// error settles.
#pragma once

#include "statistics/shapesetgroupregistration.h"

namespace detail {
enum class Settling;
}

// The reference shapes of every set must be closed quad meshes: averaging
// and matching work on meshes of one layout. apply first gives the closed
// meshes of sets 2 and later the cyclic indexing of set 1, then sweeps: for
// each set j in order, the other sets' reference shapes are averaged at
// their current positions (ShapeSetGroup<T>::average), set j's reference
// meshes are matched onto the average, and the whole set j is registered
// onto it (ShapeSetRegistration<T>), its motion composed into its record.
// After each sweep the group's error (errorType1) is recorded. The
// matching and the sweeps work in one frame whose origin lies near the
// reference shapes of the whole group (each distinct set moved into it and
// back), so that groups far from the origin register as precisely as near
// it; near the origin the frame is the plain coordinates, and elsewhere
// entering and leaving it restore the coordinates near the reference
// shapes bit for bit. The sweeps stop once a sweep changes the mean error,
// up or down, by no more than Vector<T>::epsilon() times the larger of the
// mean and the largest vertex norm, in that frame, of the reference shapes
// at the start (rounding; a larger rise goes on, since registering a set
// onto the others' average lowers squared distances and may raise this
// mean of rms distances on the way), before the first sweep when it is 0
// (the sets already coincide and nothing moves), or after kMaxSweeps sweeps
// (converged() false, a warning line on standard error).
// The dynamics of a run start afresh: the error before any motion, then
// after each sweep.
//
// Progress: started (""), then (s n + j, limit n) after set j of sweep s,
// where the limit starts at ceil(sqrt(n)) + 3 sweeps and grows when sweep s
// reaches it; finished (""). The cancel flag is read after each set: a
// cancelled run sends canceled ("") and returns, the sets keeping their
// motions. Exists for float, double and long double.
template <class T>
class GlobalShapeSetGroupRegistration : public ShapeSetGroupRegistration<T> {
 public:
  // The cap on sweeps.
  static constexpr int kMaxSweeps = 200;

  GlobalShapeSetGroupRegistration();
  ~GlobalShapeSetGroupRegistration() override;

  // UsageError "At least some references are not quadrangular surfaces"
  // for a set without reference shapes or with one that is not a closed
  // quad mesh, before anything moves; then applyQuadMeshCase. A group of
  // fewer than two sets fails with SizeError "This vector is empty." before
  // anything moves; the errors of the averaging, matching and registrations
  // pass through, the sets keeping the motions applied.
  void apply(ShapeSetGroup<T>& group) override;
  // The sweeps, for a group whose reference shapes are closed quad meshes.
  void applyQuadMeshCase(ShapeSetGroup<T>& group);
  // False when the last run stopped at the cap.
  bool converged() const { return converged_; }

 private:
  // The matching and the sweeps of applyQuadMeshCase, until they settle, in
  // whatever frame the sets stand.
  detail::Settling sweepUntilSettled(ShapeSetGroup<T>& group);

  bool converged_;
};
