// Converting indexed images to grey.
#include "image/imageconversion.h"

#include <iostream>

#include "image/indexedcolours.h"

ImageConversion::~ImageConversion() = default;

void ImageConversion::apply(Image& image) const {
  // Compares all three target fields with the image; an image that already matches is left
  // untouched, format and calibration included.
  if (image.isIndexed() == indexed && image.getDepth() == depth && image.isGrayscale() == grayscale)
    return;
  if (grayscale && image.isIndexed()) {
    indexedColor_to_indexedGray(image);
    // Runs after the averaging, so the red byte of each cell already holds its grey value; for
    // example, a cell (30, 60, 90) gives 60.
    if (!indexed) indexedGray_to_plainGray(image);
    return;
  }
  // The message callers have always seen; the image stays usable as it is.
  std::cerr << "Image library: conversion not implemented" << std::endl;
}

void ImageConversion::apply(Image& destination, const Image& source) const {
  destination = source;
  apply(destination);
}

void ImageConversion::indexedColor_to_indexedGray(Image& image) const {
  if (image.isIndexed()) image.getColormap()->convertToGrayscale();
}

void ImageConversion::indexedGray_to_plainGray(Image& image) const {
  if (!image.isIndexed()) return;
  const detail::ColourTables colours(*image.getColormap());
  unsigned char* pixels = image.getData();
  const int count = image.dataLength();
  for (int i = 0; i < count; ++i) pixels[i] = colours.red()[pixels[i]];
  // The colormap goes only once the pixels hold grey values, which leaves a plain 8-bit grey
  // image.
  image.setGrayscale(0);
}
