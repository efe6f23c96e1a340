// PixelCalibration: the physical width and height of one pixel, their
// aspect ratio and the length unit, each value possibly unknown.
#pragma once

#include "foundation/lengthunit.h"

// Width and height are in the length unit; the aspect ratio is height /
// width. A value is known once its setter has been called; only clear()
// makes it unknown again. Values are stored unchecked (the stack readers
// and the calibration editor refuse non-positive and non-finite entries).
class PixelCalibration {
 public:
  // Width, height and aspect ratio 1, all unknown; the metre.
  PixelCalibration();
  void clear();

  void setPixelWidth(float width);
  void setPixelHeight(float height);
  void setAspectRatio(float ratio);
  // The stored values, known or not.
  float getPixelWidth() const { return pixelWidth_; }
  float getPixelHeight() const { return pixelHeight_; }
  float getAspectRatio() const { return aspectRatio_; }
  bool isPixelWidthUnknown() const { return pixelWidthUnknown_; }
  bool isPixelHeightUnknown() const { return pixelHeightUnknown_; }
  bool isAspectRatioUnknown() const { return aspectRatioUnknown_; }
  void setLengthUnit(const LengthUnit& unit) { lengthUnit_ = unit; }
  const LengthUnit& getLengthUnit() const { return lengthUnit_; }

  // Derives one unknown value from the known ones, trying in this order:
  // with a known aspect ratio an unknown height (ratio x stored width), or
  // an unknown width (height / ratio); without it, square pixels from the
  // one known side, or the ratio from both sides. The derived value stays
  // marked unknown, so a second call derives it again. Returns whether a
  // value was derived: false when all three or none are known, and when a
  // value the rule needs is not finite and positive (nothing changes then).
  bool compute();
  // sqrt(width^2 + height^2).
  float pixelDiagonal() const;

  // Equal width, height and aspect ratio as floats (NaN equals nothing);
  // the flags and the unit are not compared.
  bool operator==(const PixelCalibration& other) const;
  bool operator!=(const PixelCalibration& other) const;

 private:
  float pixelWidth_;
  float pixelHeight_;
  float aspectRatio_;
  bool pixelWidthUnknown_;
  bool pixelHeightUnknown_;
  bool aspectRatioUnknown_;
  LengthUnit lengthUnit_;
};
