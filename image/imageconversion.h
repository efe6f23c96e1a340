// ImageConversion: brings an indexed image to a target format, grey or
// indexed grey.
#pragma once

#include "image/imageprocessing.h"

// The target is described by three fields set directly by the user. Only
// the conversions of an indexed image to grey exist: to indexed grey (the
// colormap averaged) and on to plain grey (each pixel replaced by its grey
// value). Any other request writes "Image library: conversion not
// implemented" to standard error and leaves the image as it was.
class ImageConversion : public ImageProcessing {
 public:
  // Not grey, not indexed, depth 8.
  ImageConversion() = default;
  ~ImageConversion() override;

  // Nothing when the image already is as indexed, as deep and as grey as
  // the target; otherwise a grey target of an indexed image averages the
  // colormap and, unless the target is indexed, makes the image plain grey.
  void apply(Image& image) const override;
  // The destination becomes a copy of the source, then converted in place.
  void apply(Image& destination, const Image& source) const override;

  // Every colormap cell becomes (r + g + b) / 3; nothing without colormap.
  void indexedColor_to_indexedGray(Image& image) const;
  // Every pixel p becomes the colormap's red byte of cell p (black beyond
  // the colormap) and the colormap goes; nothing for a plain image.
  void indexedGray_to_plainGray(Image& image) const;

  bool grayscale = false;
  bool indexed = false;
  int depth = 8;
};
