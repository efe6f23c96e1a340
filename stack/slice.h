// Slice: what a section and a calibration image have in common: a name, an
// annotation, where its image comes from, the physical size of its pixels,
// and the size at which the image is shown.
#pragma once

#include <memory>
#include <string>

#include "image/image.h"
#include "image/imagesource.h"
#include "image/pixelcalibration.h"

// The slice owns a private clone of the image source it is given and reads
// the image again at every load (no pixel is kept). The display size
// corrects non-square pixels by shrinking one dimension: with W x H the
// source's columns and rows and r the calibration's aspect ratio (pixel
// height / pixel width), width() is W for r <= 1 and W / r for r > 1,
// height() is H for r > 1 and H r for r <= 1, the quotient or product in
// single precision and rounded half up. Sizes are computed in 64 bits and
// are at least 1, also for an aspect ratio that is 0, negative or not a
// number (which callers do not give, but must not turn into a huge size).
class Slice {
 public:
  // Named "<slice>", no annotation, no image source, the calibration's
  // defaults (width, height and aspect ratio 1, unknown; the metre).
  Slice();
  Slice(const Slice&) = delete;
  Slice& operator=(const Slice&) = delete;
  virtual ~Slice();

  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setAnnotation(const std::string& annotation) { annotation_ = annotation; }
  const std::string& getAnnotation() const { return annotation_; }
  // Replaces the source by a clone of src.
  void setImageSource(const ImageSource& src);
  // ProgramError "This slice has no image source" when there is none.
  const ImageSource& getImageSource() const;
  // The source itself, to change in place (a mosaic filled tile by tile
  // without a copy per tile); the same ProgramError without a source.
  ImageSource& editableImageSource();
  bool hasImageSource() const { return imageSource_ != nullptr; }
  // A copy of the whole calibration, length unit included.
  void setPixelCalibration(const PixelCalibration& c) { pixelCalibration_ = c; }
  const PixelCalibration& getPixelCalibration() const { return pixelCalibration_; }

  // The display size; the ProgramError of getImageSource without a source.
  unsigned int width() const;
  unsigned int height() const;
  // Fits the display aspect into a box: of width x height, the side that
  // is too long for width() : height() shrinks to the other side times the
  // aspect, rounded half up (a box of that aspect already stays as it is).
  // Computed in 64 bits; a side of 0 stays 0 and makes the other 0 too.
  // The ProgramError of getImageSource without a source.
  void sizeForSize(unsigned int& width, unsigned int& height) const;
  // Reads the source's image into img (ImageReader) and resizes it in place
  // to width() x height() by nearest neighbour. The reader's errors pass
  // on, img then as the reader left it.
  void load(Image& img) const;

 private:
  std::string name_;
  std::string annotation_;
  std::unique_ptr<ImageSource> imageSource_;
  PixelCalibration pixelCalibration_;
};
