// The percentage shown by the progress bars for step out of total.
//
// Internal to app/.
#pragma once

namespace detail {

// 100 step / total computed in extended precision and truncated toward
// zero (step 1 of 3 gives 33, 2 of 3 gives 66); total must not be 0.
inline int percent(unsigned int step, unsigned int total) {
  return static_cast<int>(100.0L * step / total);
}

}  // namespace detail
