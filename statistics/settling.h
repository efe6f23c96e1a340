// The stop rule of the iterative registrations: repeat a step while its
// error changes by more than rounding, within a cap.
// Internal to statistics/.
#pragma once

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include "numex/numexvector.h"

namespace detail {

enum class Settling { Converged, Capped, Stopped };

// Whether the error still moves from `previous` to `current`: whether it
// changes by more than eps max(previous, scale), eps =
// Vector<T>::epsilon(), `scale` the largest norm of the coordinates it is
// measured on: those of the frame the registration works in (LocalFrame),
// not the shapes' distance from the origin. A rise counts as much as a
// fall: a step lowers the sum of squared distances it fits, but the error,
// a mean of rms distances, may still rise on the way. What the bound leaves
// out is rounding: relative to the error, and near its floor that of the
// coordinates, whose size follows the coordinates and not the error (an
// error near 0 would otherwise show relative changes of any size forever).
// A NaN error counts as settled.
template <class T>
bool stillMoving(T previous, T current, T scale) {
  return std::fabs(current - previous) > Vector<T>::epsilon() * std::max(previous, scale);
}

// Runs step(i) for i = 0, 1, ... after an error `first` was measured on
// coordinates whose largest norm is `scale`; each step moves what it
// registers and returns the error after it, or nothing to stop (a
// cancellation). No step runs once the error is 0 (nothing is left to
// improve, and a step could only add rounding), so a perfect match never
// moves. Ends when the error settles, or after `cap` steps with one warning
// line on standard error: "<where>: warning: no convergence after <cap>
// iterations.".
template <class T, class Step>
Settling settle(T first, T scale, int cap, const char* where, Step step) {
  if (first == T(0)) return Settling::Converged;
  T previous = first;
  for (int i = 0; i < cap; ++i) {
    const std::optional<T> current = step(i);
    if (!current) return Settling::Stopped;
    if (!stillMoving(previous, *current, scale) || *current == T(0)) return Settling::Converged;
    previous = *current;
  }
  std::cerr << where << ": warning: no convergence after " << cap << " iterations." << std::endl;
  return Settling::Capped;
}

}  // namespace detail
