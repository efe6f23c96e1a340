// ImageHeader: an image without its pixels (file format, size, depth and
// pixel calibration), and the ImageFormat of the file it came from.
#pragma once

#include <string>

#include "image/pixelcalibration.h"

// Stored as a plain int.
enum ImageFormat {
  FormatNone = 0,     // describes no file
  FormatUnknown = 1,  // during format recognition
  FormatIMG = 2,      // raw 512 x 512 8-bit
  FormatTiff = 3
};

// The name Image::print gives a format ("None", "Unknwon", "IMG", "Tiff").
std::string imageFormatName(ImageFormat format);

// A plain value: copying copies every field. Height and width count pixels;
// depth is the bits per pixel, 8, 16, 24 or 32 for a valid image and 0
// when cleared. Sizes are stored unchecked.
class ImageHeader {
 public:
  // FormatNone, 0 x 0, depth 0, cleared calibration.
  ImageHeader();
  void clear();

  void setImageFormat(ImageFormat format) { format_ = format; }
  ImageFormat getImageFormat() const { return format_; }
  void setHeight(int height) { height_ = height; }
  int getHeight() const { return height_; }
  void setWidth(int width) { width_ = width; }
  int getWidth() const { return width_; }
  void setDepth(int depth) { depth_ = depth; }
  int getDepth() const { return depth_; }
  void setPixelCalibration(const PixelCalibration& calibration) { calibration_ = calibration; }
  const PixelCalibration& getPixelCalibration() const { return calibration_; }

  void swap(ImageHeader& other);

  // Equal format, size, depth and pixel calibration.
  bool operator==(const ImageHeader& other) const;
  bool operator!=(const ImageHeader& other) const;

 private:
  ImageFormat format_;
  int height_;
  int width_;
  int depth_;
  PixelCalibration calibration_;
};
