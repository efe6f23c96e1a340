// A TIFF cut short within its pixels, as a copy that stopped half way
// leaves one: its header reads, its rows fail.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// An 8-bit grey TIFF of width x height pixels in one uncompressed strip
// that follows its directory, of which the file holds only the first
// `kept` bytes. The reader takes a strip of more than 8 KiB in pieces of
// 8 KiB, so that the header reads when `kept` holds at least one piece,
// and the rows fail from the first piece the file lacks.
inline void writeCutTiff(const std::string& path, int width, int height, int kept) {
  std::string bytes("II*\0\x08\0\0\0", 8);
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int k = 0; k < size; ++k) bytes.push_back(static_cast<char>(value >> (8 * k)));
  };
  const std::uint32_t pixels = 8 + 2 + 9 * 12 + 4;
  const std::uint32_t entries[9][3] = {{256, 3, std::uint32_t(width)},
                                       {257, 3, std::uint32_t(height)},
                                       {258, 3, 8},
                                       {259, 3, 1},
                                       {262, 3, 1},
                                       {273, 4, pixels},
                                       {277, 3, 1},
                                       {278, 3, std::uint32_t(height)},
                                       {279, 4, std::uint32_t(width * height)}};
  put(9, 2);
  for (const auto& [tag, type, value] : entries) {
    put(tag, 2);
    put(type, 2);
    put(1, 4);
    put(value, 4);
  }
  put(0, 4);
  bytes.append(static_cast<std::size_t>(kept), '\0');
  std::ofstream(path, std::ios::binary) << bytes;
}
