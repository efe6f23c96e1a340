// The physical size of one pixel and the derivation of a missing value.
#include "image/pixelcalibration.h"

#include <cmath>
#include <initializer_list>

#include "numeric/maths.h"

namespace {

// NaN and infinities fail isfinite, and zero and negatives fail the comparison, so each rule below
// divides only by a positive finite value.
bool usable(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

PixelCalibration::PixelCalibration() { clear(); }

void PixelCalibration::clear() {
  pixelWidth_ = 1.0f;
  pixelHeight_ = 1.0f;
  aspectRatio_ = 1.0f;
  pixelWidthUnknown_ = true;
  pixelHeightUnknown_ = true;
  aspectRatioUnknown_ = true;
  lengthUnit_ = LengthUnit();
}

void PixelCalibration::setPixelWidth(float width) {
  pixelWidth_ = width;
  pixelWidthUnknown_ = false;
}

void PixelCalibration::setPixelHeight(float height) {
  pixelHeight_ = height;
  pixelHeightUnknown_ = false;
}

void PixelCalibration::setAspectRatio(float ratio) {
  aspectRatio_ = ratio;
  aspectRatioUnknown_ = false;
}

bool PixelCalibration::compute() {
  // Each rule stores its result only from usable values, so no NaN, infinity
  // or division by zero ever reaches a calibration that callers compare.
  const auto derive = [](float& target, float value, std::initializer_list<float> from) {
    for (const float v : from)
      if (!usable(v)) return false;
    target = value;
    return true;
  };
  // The ratio is tried first: with ratio 2 and width 3 known, the height becomes 6; with ratio 2
  // and height 3 known, the width becomes 1.5.
  if (!aspectRatioUnknown_) {
    if (pixelHeightUnknown_)
      return derive(pixelHeight_, aspectRatio_ * pixelWidth_, {aspectRatio_, pixelWidth_});
    if (pixelWidthUnknown_)
      return derive(pixelWidth_, pixelHeight_ / aspectRatio_, {aspectRatio_, pixelHeight_});
    // All three are known, so nothing is left to derive.
    return false;
  }
  if (!pixelWidthUnknown_) {
    if (pixelHeightUnknown_) return derive(pixelHeight_, pixelWidth_, {pixelWidth_});
    // Width 2 and height 3 known give ratio 1.5.
    return derive(aspectRatio_, pixelHeight_ / pixelWidth_, {pixelWidth_, pixelHeight_});
  }
  // Only the height is known; with none known the call returns false below.
  if (!pixelHeightUnknown_) return derive(pixelWidth_, pixelHeight_, {pixelHeight_});
  return false;
}

float PixelCalibration::pixelDiagonal() const {
  // Uses the stored values, known or not: with width 3 and height 4 the result is 5.
  return std::sqrt(Maths::sqr(pixelWidth_) + Maths::sqr(pixelHeight_));
}

bool PixelCalibration::operator==(const PixelCalibration& other) const {
  return pixelWidth_ == other.pixelWidth_ && pixelHeight_ == other.pixelHeight_ &&
         aspectRatio_ == other.aspectRatio_;
}

bool PixelCalibration::operator!=(const PixelCalibration& other) const { return !(*this == other); }
