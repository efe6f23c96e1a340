// VDXFusionSurfaceStructure<T>: one surface structure of a normalisation,
// a model that every selected stack holds, with its resampling and its
// role as registration reference.
#pragma once

#include <string>

// A plain value. The name is the model's name in every stack. A reference
// structure's meshes register the stacks and measure the errors. The
// resampling height is the number of levels of the structure's quad mesh,
// the width the number of points per level; -1 means not set. The
// resampling error is the largest distance error of that resampling over
// the selected stacks, in stack units; below 0 means not computed.
// Defaults: no name, not a reference, -1, -1, -1. Exists for float, double
// and long double; the application uses float.
template <class T>
class VDXFusionSurfaceStructure {
 public:
  VDXFusionSurfaceStructure();

  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setReference(bool reference) { reference_ = reference; }
  bool isReference() const { return reference_; }
  void setResamplingHeight(int height) { resamplingHeight_ = height; }
  int getResamplingHeight() const { return resamplingHeight_; }
  void setResamplingWidth(int width) { resamplingWidth_ = width; }
  int getResamplingWidth() const { return resamplingWidth_; }
  void setResamplingError(T error) { resamplingError_ = error; }
  T getResamplingError() const { return resamplingError_; }

 private:
  std::string name_;
  bool reference_;
  int resamplingHeight_;
  int resamplingWidth_;
  T resamplingError_;
};
