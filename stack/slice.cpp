// Sections and calibration images: image source, calibration, display size
// and loading.
#include "stack/slice.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/programerror.h"
#include "image/imagereader.h"
#include "stack/nearestresize.h"

namespace {

// floor(value + 0.5) of a single-precision size, between 1 and UINT_MAX.
unsigned int displaySize(float value) {
  // Example: 2.5 gives floor(3.0) = 3 and 0.4 gives 0, which the next line raises to 1.
  const double rounded = std::floor(static_cast<double>(value) + 0.5);
  // Written as a negated test so that NaN, failing every comparison, also gives 1.
  if (!(rounded >= 1.0)) return 1;
  // Clamped before the cast, which would otherwise be undefined for a value beyond the range.
  if (rounded >= static_cast<double>(UINT_MAX)) return UINT_MAX;
  return static_cast<unsigned int>(static_cast<std::int64_t>(rounded));
}

}  // namespace

Slice::Slice() : name_("<slice>") {}

Slice::~Slice() = default;

// A clone, so later changes to the caller's source do not reach the slice.
void Slice::setImageSource(const ImageSource& src) { imageSource_ = src.clone(); }

const ImageSource& Slice::getImageSource() const {
  if (!imageSource_)
    throwError<ProgramError>("const ImageSource& Slice::getImageSource() const",
                             "This slice has no image source");
  return *imageSource_;
}

ImageSource& Slice::editableImageSource() {
  if (!imageSource_)
    throwError<ProgramError>("ImageSource& Slice::editableImageSource()",
                             "This slice has no image source");
  return *imageSource_;
}

unsigned int Slice::width() const {
  const float columns = static_cast<float>(getImageSource().getSize2());
  const float r = pixelCalibration_.getAspectRatio();
  // Example: 300 columns with r = 2 show as 150; with r = 0.5 they stay 300.
  return displaySize(r > 1.0f ? columns / r : columns);
}

unsigned int Slice::height() const {
  const float rows = static_cast<float>(getImageSource().getSize1());
  const float r = pixelCalibration_.getAspectRatio();
  // Example: 200 rows with r = 0.5 show as 100; with r = 2 they stay 200.
  return displaySize(r > 1.0f ? rows : rows * r);
}

void Slice::sizeForSize(unsigned int& width, unsigned int& height) const {
  const std::uint64_t dw = this->width();
  const std::uint64_t dh = this->height();
  // width / height > dw / dh: the box is too wide for the aspect.
  if (std::uint64_t(width) * dh > std::uint64_t(height) * dw)
    width = static_cast<unsigned int>((2 * std::uint64_t(height) * dw + dh) / (2 * dh));
  else
    height = static_cast<unsigned int>((2 * std::uint64_t(width) * dh + dw) / (2 * dw));
}

void Slice::load(Image& img) const {
  ImageReader reader;
  reader.read(img, getImageSource());
  // The resize skips images the reader already gave at display size.
  nearestResizeInPlace(img, static_cast<int>(width()), static_cast<int>(height()));
}
