// The one limit on the size of an image, checked before anything is
// allocated by the image, the file readers and the mosaics.
//
// Internal to image/.
#pragma once

#include <cstdint>

namespace detail {

// Every byte of an image must be reachable through an int offset, so that
// bytesPerLine(), dataLength() and row offsets fit the int interface.
constexpr std::int64_t kMaxImageBytes = 2147483647;

// Null when an image of width x height pixels of `bytesPerPixel` bytes can
// be held, else the reason: "Invalid image size" for a negative side,
// "Image too large" beyond the limit.
inline const char* imageSizeProblem(std::int64_t width, std::int64_t height, int bytesPerPixel) {
  if (width < 0 || height < 0) return "Invalid image size";
  if (width > kMaxImageBytes || height > kMaxImageBytes) return "Image too large";
  if (width * height * bytesPerPixel > kMaxImageBytes) return "Image too large";
  return nullptr;
}

}  // namespace detail
