// An image without its pixels.
#include "image/imageheader.h"

#include <utility>

std::string imageFormatName(ImageFormat format) {
  switch (format) {
    case FormatNone:
      return "None";
    case FormatUnknown:
      // The spelling of the printed listing, kept as it has always been.
      return "Unknwon";
    case FormatIMG:
      return "IMG";
    case FormatTiff:
      return "Tiff";
  }
  return "None";
}

ImageHeader::ImageHeader() { clear(); }

void ImageHeader::clear() {
  format_ = FormatNone;
  height_ = 0;
  width_ = 0;
  depth_ = 0;
  calibration_.clear();
}

void ImageHeader::swap(ImageHeader& other) {
  std::swap(format_, other.format_);
  std::swap(height_, other.height_);
  std::swap(width_, other.width_);
  std::swap(depth_, other.depth_);
  std::swap(calibration_, other.calibration_);
}

bool ImageHeader::operator==(const ImageHeader& other) const {
  return width_ == other.width_ && height_ == other.height_ && depth_ == other.depth_ &&
         calibration_ == other.calibration_ && format_ == other.format_;
}

bool ImageHeader::operator!=(const ImageHeader& other) const { return !(*this == other); }
