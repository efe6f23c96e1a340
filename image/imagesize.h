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

// What an image holds per row besides its pixels: the row's entry in the
// table of row pointers.
constexpr std::int64_t kRowEntryBytes = sizeof(unsigned char*);

// Null when an image of width x height pixels of `bytesPerPixel` bytes can
// be held, else the reason: "Invalid image size" for a negative side,
// "Image too large" when its pixels and its row table together exceed the
// limit (a header that claims one column of 2^31 - 1 rows asks for 16 GiB
// of row pointers).
inline const char* imageSizeProblem(std::int64_t width, std::int64_t height, int bytesPerPixel) {
  if (width < 0 || height < 0) return "Invalid image size";
  if (width > kMaxImageBytes || height > kMaxImageBytes) return "Image too large";
  // Both sides are below 2^31 and a pixel at most 8 bytes: a row's cost
  // fits 64 bits, and the division keeps the product from overflowing.
  const std::int64_t rowBytes = width * bytesPerPixel + kRowEntryBytes;
  if (height > kMaxImageBytes / rowBytes) return "Image too large";
  return nullptr;
}

}  // namespace detail
