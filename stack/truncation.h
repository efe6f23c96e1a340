// Conversion of real numbers to int by truncation toward zero, defined for
// every input.
// Internal to stack/.
#pragma once

#include <climits>
#include <cmath>

namespace detail {

// x truncated toward zero; values beyond int saturate to INT_MIN or
// INT_MAX and NaN gives 0, where a plain conversion would be undefined.
inline int truncatedToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(x);
}

}  // namespace detail
