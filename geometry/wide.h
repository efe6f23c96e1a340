// The element type in which sums and products of coordinates are formed.
// Internal to geometry/.
#pragma once

#include <cstdint>
#include <type_traits>

namespace detail {

// int coordinates enter products and sums as 64-bit values, where pixel
// coordinates far beyond 46 341 (the 32-bit limit of a square) stay exact
// and sums of many products cannot overflow; the floating types compute in
// their own precision.
template <class T>
using Wide = std::conditional_t<std::is_integral_v<T>, std::int64_t, T>;

}  // namespace detail
