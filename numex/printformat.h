// The printf format of one printed vector or matrix element.
// Internal to numex/.
#pragma once

#include <cstdio>
#include <string>

namespace detail {

// "%<width>.<precision>lf": a double in fixed-point notation, right-aligned
// in a field of `width` characters with `precision` digits after the point.
// Any width and precision fit; the C library's rules apply to odd values
// (a negative width aligns to the left).
inline std::string printFormat(int width, int precision) {
  const char* const pattern = "%%%d.%dlf";
  const int length = std::snprintf(nullptr, 0, pattern, width, precision);
  std::string format(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(format.data(), format.size(), pattern, width, precision);
  format.resize(static_cast<std::size_t>(length));
  return format;
}

}  // namespace detail
