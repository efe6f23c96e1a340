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

ImageHeader::ImageHeader(const ImageHeader& other) : ImageHeader() { *this = other; }

ImageHeader::ImageHeader(ImageHeader&& other) noexcept : ImageHeader() { swap(other); }

ImageHeader& ImageHeader::operator=(const ImageHeader& other) {
  if (&other == this) return *this;
  format_ = other.format_;
  height_ = other.height_;
  width_ = other.width_;
  depth_ = other.depth_;
  calibration_ = other.calibration_;
  // The old colormap goes also when the source's cannot be installed (at a
  // depth other than 8), so that no header keeps a colormap of another
  // image.
  deleteColormap();
  if (other.colormap_) setColormap(*other.colormap_);
  return *this;
}

ImageHeader& ImageHeader::operator=(ImageHeader&& other) noexcept {
  if (&other == this) return *this;
  ImageHeader taken(std::move(other));
  swap(taken);
  return *this;
}

ImageHeader::~ImageHeader() = default;

void ImageHeader::clear() {
  format_ = FormatNone;
  height_ = 0;
  width_ = 0;
  depth_ = 0;
  colormap_.reset();
  calibration_.clear();
}

void ImageHeader::setColormap(const Colormap& map) {
  if (depth_ == 8) colormap_ = std::make_unique<Colormap>(map);
}

void ImageHeader::swap(ImageHeader& other) {
  std::swap(format_, other.format_);
  std::swap(height_, other.height_);
  std::swap(width_, other.width_);
  std::swap(depth_, other.depth_);
  colormap_.swap(other.colormap_);
  std::swap(calibration_, other.calibration_);
}

bool ImageHeader::operator==(const ImageHeader& other) const {
  return width_ == other.width_ && height_ == other.height_ && depth_ == other.depth_ &&
         calibration_ == other.calibration_ && format_ == other.format_;
}

bool ImageHeader::operator!=(const ImageHeader& other) const { return !(*this == other); }
