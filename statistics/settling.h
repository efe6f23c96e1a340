// The stop rule of the iterative registrations: repeat a step until the
// relative change of its error is at most epsilon, within a cap.
// Internal to statistics/.
#pragma once

#include <cmath>
#include <iostream>
#include <optional>

#include "numex/numexvector.h"

namespace detail {

enum class Settling { Converged, Capped, Stopped };

// Whether the error still changes: |current - previous| / (previous + eps)
// > eps, eps = Vector<T>::epsilon(). A NaN error counts as settled.
template <class T>
bool stillChanging(T previous, T current) {
  const T eps = Vector<T>::epsilon();
  return std::fabs((current - previous) / (previous + eps)) > eps;
}

// Runs step(i) for i = 0, 1, ... after an error `first` was measured; each
// step moves what it registers and returns the error after it, or nothing
// to stop (a cancellation). Ends when the error settles, or after `cap`
// steps with one warning line on standard error: "<where>: warning: no
// convergence after <cap> iterations.".
template <class T, class Step>
Settling settle(T first, int cap, const char* where, Step step) {
  T previous = first;
  for (int i = 0; i < cap; ++i) {
    const std::optional<T> current = step(i);
    if (!current) return Settling::Stopped;
    if (!stillChanging(previous, *current)) return Settling::Converged;
    previous = *current;
  }
  std::cerr << where << ": warning: no convergence after " << cap << " iterations." << std::endl;
  return Settling::Capped;
}

}  // namespace detail
