// One sample of 16-bit pixel data as the machine stores it.
//
// Internal to image/.
#pragma once

#include <cstdint>
#include <cstring>

namespace detail {

// The 16-bit sample `index` of the data, read without assuming that the
// bytes are aligned for a std::uint16_t.
inline std::uint16_t sampleAt(const unsigned char* data, std::int64_t index) {
  std::uint16_t value;
  std::memcpy(&value, data + 2 * index, sizeof value);
  return value;
}

}  // namespace detail
