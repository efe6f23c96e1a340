// Helpers shared by the image tests: images from bytes, indexed images,
// image bytes, file bytes and small numbered volumes.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/voxelmatrix.h"
#include "support/colourcells.h"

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

// A volume whose element (i, j, k) is 100 k + 10 i + j + offset, in T.
template <class T>
VoxelMatrix<T> numbered(int size1, int size2, int size3, int offset = 0) {
  VoxelMatrix<T> v(size1, size2, size3);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i)
      for (int j = 0; j < size2; ++j) v(i, j, k) = static_cast<T>(100 * k + 10 * i + j + offset);
  return v;
}

// Micrometres, voxels of 0.5 x 0.5 x 2.
inline VoxelCalibration micrometres() {
  VoxelCalibration c;
  LengthUnit unit;
  unit.setScale(-6);
  c.setLengthUnit(unit);
  c.setVoxelSize(Vector<float>{0.5f, 0.5f, 2});
  return c;
}
