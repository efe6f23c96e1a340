// CalibrationCurve: a grey-level calibration of a standard image, given by
// named samples and the kind of curve to fit through them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "stack/standardsample.h"

class StandardImage;

// Data held with the stack: nothing measures, fits or evaluates a curve.
// The curve owns its samples, in the order they were added; indexes are
// 0-based and not range-tested. Not copyable.
class CalibrationCurve {
 public:
  // Empty name, fit 0 (linear), no samples, refit pending.
  explicit CalibrationCurve(const StandardImage& img);
  CalibrationCurve(const CalibrationCurve&) = delete;
  CalibrationCurve& operator=(const CalibrationCurve&) = delete;
  ~CalibrationCurve();

  // The name a section's calibration statement looks the curve up by.
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  // 0 "Linear", 1 "Polynomial2", 2 "Polynomial3".
  void setFit(int fit) { fit_ = fit; }
  int getFit() const { return fit_; }
  // A flag kept with the curve; nothing reads it.
  void setRefitPending(bool pending) { refitPending_ = pending; }
  bool isRefitPending() const { return refitPending_; }
  // The image the curve was made for.
  const StandardImage& getStandardImage() const { return *standardImage_; }

  // Appends the sample; the curve owns it.
  void addSample(std::unique_ptr<StandardSample> s);
  int getNumSamples() const { return static_cast<int>(samples_.size()); }
  StandardSample* getSample(int i) { return samples_[i].get(); }
  const StandardSample* getSample(int i) const { return samples_[i].get(); }

 private:
  std::string name_;
  int fit_;
  const StandardImage* standardImage_;
  std::vector<std::unique_ptr<StandardSample>> samples_;
  bool refitPending_;
};
