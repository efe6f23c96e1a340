// The colours that the pixel bytes of an indexed image stand for, and
// giving an image exactly the colormap it must have.
//
// Internal to image/.
#pragma once

#include <algorithm>
#include <array>

#include "geometry/colormap.h"
#include "image/image.h"

namespace detail {

// The red, green and blue tables of a colormap extended to every byte
// value: values at or beyond the colormap's size are black. Every lookup of
// a pixel byte in a colormap goes through these, since colormaps of fewer
// than 256 cells are legal (Image::setGrayscale(n), Colormap(n)) while a
// pixel byte may be any value. Cells beyond 256 are never looked up.
class ColourTables {
 public:
  explicit ColourTables(const Colormap& map) {
    const int cells = std::min(map.getSize(), 256);
    const unsigned char* sources[3] = {map.getRed(), map.getGreen(), map.getBlue()};
    for (int c = 0; c < 3; ++c) {
      tables_[c].fill(0);
      if (cells > 0) std::copy_n(sources[c], cells, tables_[c].begin());
    }
  }
  // The table of channel c: 0 red, 1 green, 2 blue.
  const unsigned char* channel(int c) const { return tables_[c].data(); }
  const unsigned char* red() const { return channel(0); }
  const unsigned char* green() const { return channel(1); }
  const unsigned char* blue() const { return channel(2); }

 private:
  std::array<std::array<unsigned char, 256>, 3> tables_;
};

// Gives the image a copy of `map`, or no colormap for null. For the paths
// that may keep an image's buffer and header (Image::init and setHeader
// leave an equal-sized image's colormap in place) but must leave the image
// with the colormap of what they read.
inline void setExactColormap(Image& image, const Colormap* map) {
  if (map != nullptr) {
    image.setColormap(*map);
  } else {
    // Removes the colormap of an 8-bit image; no other image has one.
    image.setGrayscale(0);
  }
}

}  // namespace detail
