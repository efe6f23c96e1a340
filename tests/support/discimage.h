// Section images holding a dark disc of known centre and radius, or a dark
// line one pixel wide, for the tests of the tools that find contours
// (thresholding, snake), written by Veldra's own image writer.
#pragma once

#include <cstdlib>
#include <string>

#include "image/image.h"
#include "image/imagesourcefile.h"
#include "image/imagewriter.h"

struct DiscPicture {
  int width = 200, height = 200;
  int depth = 8;  // 8, 16 or 24 (the disc then in red; green and blue uniform)
  int centreX = 100, centreY = 100;
  int radius = 30;
  int inside = 40, outside = 200;
  bool square = false;  // a square of side 2 r + 1 instead of the disc
};

// Pixel (x, y) is inside when (x - cx)^2 + (y - cy)^2 <= r^2, or for a
// square when |x - cx| <= r and |y - cy| <= r.
inline Image discImage(const DiscPicture& p) {
  Image image(p.width, p.height, p.depth);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int dx = x - p.centreX, dy = y - p.centreY;
      const bool in = p.square ? std::abs(dx) <= p.radius && std::abs(dy) <= p.radius
                               : dx * dx + dy * dy <= p.radius * p.radius;
      const int value = in ? p.inside : p.outside;
      unsigned char* const pixel = image.getPixels()[y] + x * image.bytesPerPixel();
      if (p.depth == 16) {
        reinterpret_cast<unsigned short*>(pixel)[0] = static_cast<unsigned short>(value);
      } else if (p.depth == 24) {
        pixel[0] = static_cast<unsigned char>(value);
        pixel[1] = pixel[2] = 128;
      } else {
        pixel[0] = static_cast<unsigned char>(value);
      }
    }
  return image;
}

// Writes the picture to `path` and returns a source on it.
inline ImageSourceFile discImageSource(const std::string& path, const DiscPicture& p) {
  ImageWriter().write(discImage(p), path, true);
  ImageSourceFile source;
  source.setFilename(path);
  return source;
}

// A width x height 8-bit image of grey 200, dark (40) along the line of
// pixels from (x0, y0) to (x1, y1), horizontal, vertical or diagonal,
// written to `path`; a source on it.
inline ImageSourceFile lineImageSource(const std::string& path, int width, int height, int x0,
                                       int y0, int x1, int y1) {
  Image image(width, height, 8);
  for (int i = 0; i < image.dataLength(); ++i) image.getData()[i] = 200;
  const int dx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0;
  const int dy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
  for (int x = x0, y = y0;; x += dx, y += dy) {
    image.getPixels()[y][x] = 40;
    if (x == x1 && y == y1) break;
  }
  ImageWriter().write(image, path, true);
  ImageSourceFile source;
  source.setFilename(path);
  return source;
}
