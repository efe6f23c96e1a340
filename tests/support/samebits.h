// Bit-for-bit equality of two values of an element type.
#pragma once

#include <cstring>
#include <limits>
#include <type_traits>

// The same value representation (NaN payloads and the sign of zero
// included). An x87 long double compares its 10 value bytes: the padding
// after them holds whatever the memory held before, which differs between
// builds (a sanitizer fills new memory, a plain build does not).
template <class T>
bool sameBits(T a, T b) {
  constexpr bool x87 = std::is_same_v<T, long double> && std::numeric_limits<T>::digits == 64;
  constexpr std::size_t bytes = x87 ? 10 : sizeof(T);
  return std::memcmp(&a, &b, bytes) == 0;
}
