// The stop rule of the iterative registrations: repeat a step while it
// lowers its error by more than a relative epsilon, within a cap.
// Internal to statistics/.
#pragma once

#include <iostream>
#include <optional>

#include "numex/numexvector.h"

namespace detail {

enum class Settling { Converged, Capped, Stopped };

// Whether `current` improves on `previous` by more than the relative
// epsilon: current < previous - eps previous, eps = Vector<T>::epsilon().
// A rise never counts: each step is a least-squares optimum, so once the
// error stops falling what is left of its change is the rounding of the
// coordinates, whose size follows the coordinates and not the error (an
// error near 0 would otherwise show relative changes of any size forever).
// A NaN error counts as settled.
template <class T>
bool stillImproving(T previous, T current) {
  return current < previous - Vector<T>::epsilon() * previous;
}

// Runs step(i) for i = 0, 1, ... after an error `first` was measured; each
// step moves what it registers and returns the error after it, or nothing
// to stop (a cancellation). No step runs once the error is 0 (nothing is
// left to improve, and a step could only add rounding), so a perfect match
// never moves. Ends when the error settles, or after `cap` steps with one
// warning line on standard error: "<where>: warning: no convergence after
// <cap> iterations.".
template <class T, class Step>
Settling settle(T first, int cap, const char* where, Step step) {
  if (first == T(0)) return Settling::Converged;
  T previous = first;
  for (int i = 0; i < cap; ++i) {
    const std::optional<T> current = step(i);
    if (!current) return Settling::Stopped;
    if (!stillImproving(previous, *current) || *current == T(0)) return Settling::Converged;
    previous = *current;
  }
  std::cerr << where << ": warning: no convergence after " << cap << " iterations." << std::endl;
  return Settling::Capped;
}

}  // namespace detail
