// PixelMatrixProcessing<T>: the base of every in-place operation on a
// two-dimensional raster.
#pragma once

#include "foundation/progresssubject.h"
#include "image/pixelmatrix.h"

// An operation is configured through its own setters and then run by apply,
// which reads the matrix and leaves its result in the same matrix (it may
// compute into a work matrix and swap it in at the end).
//
// Progress and cancellation: ProgressSubject is a public virtual base, so an
// operation that also derives from VoxelMatrixProcessing<T> (or from a
// masked base) has one subject: one list of monitors and one cancel flag,
// whichever base cancel() is called through. An operation announces its
// run with notifyStarted, reports steps with notifyProgressed and ends with
// notifyFinished, or notifyCanceled when it stopped on the flag; it polls
// isCanceled() between rows, never inside one. runRasterSteps
// (image/runrastersteps.h) is that run for one pass over the rows; an
// operation with several passes reports its own steps and totals. The flag
// stays set until reset(): a canceled operation stops at once on its next
// run.
//
// Exists for the ten vector element types; the base behaves alike for all.
template <class T>
class PixelMatrixProcessing : public virtual ProgressSubject {
 public:
  PixelMatrixProcessing();
  ~PixelMatrixProcessing() override;

  // Performs the operation on `m` in place.
  virtual void apply(PixelMatrix<T>& m) = 0;
};
