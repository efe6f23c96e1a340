// ImageSource: where the pixels of one section come from (a file, a mosaic
// of files, a plane of a voxel-matrix file), answering size, depth and
// colormap questions without reading pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/colormap.h"
#include "numex/numexvector.h"

// The abstract base of the three kinds. Sizes, depth and colormap are those
// of the image the source will read (0 and null while nothing is known).
//
// serial() identifies the content: every construction (copies and clones
// included) draws a new serial from one process-wide counter, and every
// change of content (assignment, a new file name, a tile or a plane)
// draws another, so two sources with the same serial describe the same
// image even when one lives at a freed address of the other.
class ImageSource {
 public:
  virtual ~ImageSource();

  // A deep copy of the concrete source, owned by the caller.
  virtual std::unique_ptr<ImageSource> clone() const = 0;
  // 0 file, 1 mosaic, 2 voxel-matrix plane.
  virtual int getType() const = 0;
  // Whether the source names something to read.
  virtual bool isDefined() const = 0;
  // Image height and width in pixels.
  virtual int getSize1() const = 0;
  virtual int getSize2() const = 0;
  // Bits per pixel of the image that will be read.
  virtual int getDepth() const = 0;
  // The colormap of an indexed image, owned by the source; null for none.
  virtual const Colormap* getColormap() const = 0;

  // (height, width).
  Vector<int> getSize() const;
  std::uint64_t serial() const { return serial_; }

 protected:
  ImageSource();
  // A copy is a new source: it draws its own serial.
  ImageSource(const ImageSource& other);
  // The assigned content is new content: a new serial.
  ImageSource& operator=(const ImageSource& other);
  // Called by every change of content.
  void renewSerial();

 private:
  std::uint64_t serial_;
};
