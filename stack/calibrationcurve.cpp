// Grey-level calibration curves of standard images.
#include "stack/calibrationcurve.h"

// Only a pointer to the image is kept, and getStandardImage dereferences it, so the image must
// outlive the curve.
CalibrationCurve::CalibrationCurve(const StandardImage& img)
    : fit_(0), standardImage_(&img), refitPending_(true) {}

CalibrationCurve::~CalibrationCurve() = default;

void CalibrationCurve::addSample(std::unique_ptr<StandardSample> s) {
  // The vector takes ownership, and the index a sample gets is its position in the order of
  // addition.
  samples_.push_back(std::move(s));
}
