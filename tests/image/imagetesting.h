// Helpers shared by the image tests: images from bytes, indexed images,
// image bytes and file bytes (the volume helpers come with
// support/volumetesting.h).
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/image.h"
#include "support/colourcells.h"
#include "support/volumetesting.h"

// An image of the given depth whose bytes are the given values, in order.
inline Image imageOf(int width, int height, int depth, const std::vector<int>& bytes) {
  Image image(width, height, depth);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    image.getData()[i] = static_cast<unsigned char>(bytes[i]);
  return image;
}

// A one-row indexed image of the given index bytes.
inline Image indexedOf(const std::vector<int>& pixels, const Colormap& map) {
  Image image = imageOf(static_cast<int>(pixels.size()), 1, 8, pixels);
  image.setColormap(map);
  return image;
}

// The pixel bytes of an image, in buffer order.
inline std::vector<int> bytesOf(const Image& image) {
  return std::vector<int>(image.getData(), image.getData() + image.dataLength());
}

inline std::vector<unsigned char> fileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& file, const std::vector<unsigned char>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
