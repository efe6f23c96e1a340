// Rounding of a real number to the nearest int, halves upward.
#pragma once

#include <climits>
#include <cmath>

// Returns floor(x + 0.5), the sum formed in double: 1.5 gives 2, 2.5 gives 3,
// -2.5 gives -2, -0.5 gives 0. Results beyond the range of int saturate to
// INT_MIN or INT_MAX, and NaN gives 0, so the result is always a valid int.
inline int roundHalfUp(double x) {
  const double rounded = std::floor(x + 0.5);
  if (std::isnan(rounded)) return 0;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(rounded);
}
