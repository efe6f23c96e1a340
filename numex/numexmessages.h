// The error texts that the vector and matrix classes share.
// Internal to numex/.
#pragma once

namespace detail {

inline constexpr const char* kIndexOutOfRange = "Index out of range";
inline constexpr const char* kIncompatible = "Incompatible vector dimensions";

}  // namespace detail
