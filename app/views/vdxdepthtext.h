// The text of a section's depth in the panorama, with the digits that tell
// it from the depths of the sections beside it.
//
// Internal to app/.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

class StackSlice;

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

// The depth of section s as the panorama of its stack writes it: the text
// above among the depths of the stack's sections, at s's place. A section
// in no stack, or outside its stack's sequence, has no neighbours: its own
// depth alone. O(n) in the stack's sections; the UsageError of a depth
// that cannot be resolved (a relative section in no stack) passes on.
QString depthText(const StackSlice& s);

}  // namespace detail
