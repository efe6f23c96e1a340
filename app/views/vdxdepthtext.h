// The text of a section's depth in the panorama, with the digits that tell
// it from the depths of the sections beside it.
//
// Internal to app/.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

namespace detail {

// depths[index] in the general format with the fewest significant digits,
// at least 6, that write it differently from depths[index - 1] and
// depths[index + 1] written with as many, and at least all the digits of
// its whole part, so that depths below 10^9 need no exponent ("12.5",
// "1499996", "1000.001", "-0.5"). A neighbour at the same depth as a float
// reads alike: 9 digits tell any two floats apart, and the text stops
// there. "." as the decimal point whatever the locale. `index` must be
// below depths.size(); a few formatting passes.
QString depthText(const std::vector<float>& depths, std::size_t index);

}  // namespace detail
