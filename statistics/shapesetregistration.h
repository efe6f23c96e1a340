// ShapeSetRegistration<T>: one shape set brought onto another by one rigid
// motion, found iteratively from their reference shapes.
#pragma once

#include <vector>

#include "geometry/shapeset.h"
#include "numex/numexsquarematrix.h"

// apply(moving, reference) repeats: a least-squares rigid fit of the
// stacked reference shapes of `moving` onto those of `reference` (vertex k
// onto vertex k), the motion applied to every present shape of `moving`
// with its extension shapes, the closed quad meshes among its reference
// shapes re-indexed by their best cyclic shift, and the error measured: the
// mean over the reference shapes, paired by index, of their root-mean-
// square vertex distance. All of it works in a frame whose origin lies
// near the reference shapes of `reference` (the moving set moved into it
// and back, the reference shapes copied into it), so that sets far from
// the origin register as precisely as near it; near the origin the frame
// is the plain coordinates, and elsewhere entering and leaving it restore
// the coordinates near the reference shapes bit for bit. It stops once a
// step changes the error, up or down, by no more than Vector<T>::epsilon()
// times the larger of the error and the largest vertex norm, in that
// frame, of the two sets' reference shapes at the start (rounding; a
// larger rise goes on, since a fit lowers the sum of squared distances of
// all vertices and may raise this mean of rms distances), at once when the
// error is 0 (nothing moves), or after kMaxIterations iterations
// (converged() false, a warning line on standard error). `reference` is
// only read.
//
// Afterwards a point x of `moving` lies at R x + t (getRotationMatrix(),
// getTranslationVector(), reset to the identity by each apply). The
// dynamics hold the error before the first iteration and after each one,
// and accumulate over calls. Errors pass through; the set keeps the motions
// of the iterations done. Exists for float, double and long double.
template <class T>
class ShapeSetRegistration {
 public:
  // The cap on iterations.
  static constexpr int kMaxIterations = 1000;

  // 0 x 0 rotation, empty translation and dynamics.
  ShapeSetRegistration();
  ~ShapeSetRegistration();

  // Registers `moving` onto `reference` (nothing happens, and no error is
  // measured, when they are the same set). A moving set without reference
  // shapes fails with SizeError "This vector is empty."; one with more
  // reference shapes than `reference` with SizeError "The other set has
  // fewer entries than this set", both before anything moves.
  void apply(ShapeSet<T>& moving, const ShapeSet<T>& reference);

  const SquareMatrix<T>& getRotationMatrix() const { return rotation_; }
  const Vector<T>& getTranslationVector() const { return translation_; }
  const std::vector<T>& getDynamics() const { return dynamics_; }
  // False when the last apply stopped at the cap.
  bool converged() const { return converged_; }

 private:
  SquareMatrix<T> rotation_;
  Vector<T> translation_;
  std::vector<T> dynamics_;
  bool converged_;
};
