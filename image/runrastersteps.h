// runRasterSteps: one run of a raster operation, step by step, with the
// progress notices and cancellation polling that every operation shares.
#pragma once

#include "foundation/progresssubject.h"

// Runs step(0), step(1), ..., step(steps - 1) on behalf of `subject`, which
// is the operation itself (a PixelMatrixProcessing<T> or
// VoxelMatrixProcessing<T>). A step is typically a row of a matrix or a plane
// of a volume: cancellation is seen between steps, never inside one.
//
// Notices, all with the empty text, to the subject's monitors:
// - notifyStarted("") first;
// - before each step the cancel flag is polled: when it is set, no further
//   step runs;
// - after step s, notifyProgressed(s + 1, steps);
// - last, exactly one end notice: notifyFinished("") when every step ran,
//   notifyCanceled("") when the run stopped on the flag, or when a step (or
//   a monitor) threw, in which case the error is passed on unchanged after
//   the notice.
//
// The flag is not cleared: a subject that was canceled before the run runs
// no step and ends canceled; call reset() to run it again. Whatever the
// steps have changed stays changed when the run stops early, so an
// operation that must not leave a half-done raster computes into a work
// raster and swaps it in only when this returns true.
//
// Returns true when every step ran (a cancel that arrives during the last
// step leaves nothing undone, so that run ends finished). steps = 0 sends
// started and finished.
template <class Step>
bool runRasterSteps(ProgressSubject& subject, unsigned int steps, Step step) {
  subject.notifyStarted("");
  unsigned int done = 0;
  try {
    for (; done < steps && !subject.isCanceled(); ++done) {
      step(done);
      subject.notifyProgressed(done + 1, steps);
    }
  } catch (...) {
    subject.notifyCanceled("");
    throw;
  }
  if (done < steps) {
    subject.notifyCanceled("");
    return false;
  }
  subject.notifyFinished("");
  return true;
}
