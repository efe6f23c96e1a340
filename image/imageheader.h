// ImageHeader: an image without its pixels (file format, size, depth,
// colormap and pixel calibration), and the ImageFormat of the file it came
// from.
#pragma once

#include <memory>
#include <string>

#include "geometry/colormap.h"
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

// A value: copies are deep. Height and width count pixels; depth is the
// bits per pixel, 8, 16, 24 or 32 for a valid image and 0 when cleared.
// Sizes are stored unchecked.
//
// The header owns its colormap, the one of an indexed image: it is only
// ever installed at depth 8 (a later setDepth does not remove it). A copy
// or an assignment takes a copy of the source's colormap when the source
// has one and its depth is 8, and has none otherwise.
class ImageHeader {
 public:
  // FormatNone, 0 x 0, depth 0, cleared calibration, no colormap.
  ImageHeader();
  ImageHeader(const ImageHeader& other);
  ImageHeader(ImageHeader&& other) noexcept;
  ImageHeader& operator=(const ImageHeader& other);
  ImageHeader& operator=(ImageHeader&& other) noexcept;
  ~ImageHeader();
  // Back to a new header's state; the colormap goes.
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

  // At depth 8 the colormap becomes a copy of `map`; at other depths
  // nothing happens.
  void setColormap(const Colormap& map);
  // The colormap, null when there is none.
  Colormap* getColormap() { return colormap_.get(); }
  const Colormap* getColormap() const { return colormap_.get(); }
  bool hasColormap() const { return colormap_ != nullptr; }
  void deleteColormap() { colormap_.reset(); }

  // Exchanges every field, the colormaps themselves included.
  void swap(ImageHeader& other);

  // Equal format, size, depth and pixel calibration; colormaps are not
  // compared.
  bool operator==(const ImageHeader& other) const;
  bool operator!=(const ImageHeader& other) const;

 private:
  ImageFormat format_;
  int height_;
  int width_;
  int depth_;
  std::unique_ptr<Colormap> colormap_;
  PixelCalibration calibration_;
};
