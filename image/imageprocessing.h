// ImageProcessing: the base of operations that transform a whole Image, in
// place or from a source image into a destination image.
#pragma once

#include "image/image.h"

class ImageProcessing {
 public:
  virtual ~ImageProcessing() = default;
  // Transforms the image in place.
  virtual void apply(Image& image) const = 0;
  // Writes the transform of `source` into `destination`.
  virtual void apply(Image& destination, const Image& source) const = 0;
};
