// VoxelCalibration: the physical height, width and depth of one voxel of a
// volume, in a metric length unit.
#pragma once

#include "foundation/lengthunit.h"
#include "numex/numexvector.h"

// Height is the spacing between rows (axis 1), width between columns (axis
// 2), depth between planes (axis 3). Values are stored as given, zero,
// negative and non-finite ones included; changing the unit converts
// nothing. Copies are independent.
class VoxelCalibration {
 public:
  // The metre; voxel size (1, 1, 1).
  VoxelCalibration();

  void setLengthUnit(const LengthUnit& unit) { lengthUnit_ = unit; }
  const LengthUnit& getLengthUnit() const { return lengthUnit_; }
  // (height, width, depth). A vector of any other length raises SizeError
  // "Size vector does not contain three values as expected" and changes
  // nothing.
  void setVoxelSize(const Vector<float>& size);
  const Vector<float>& getVoxelSize() const { return voxelSize_; }
  void setVoxelHeight(float height) { voxelSize_[0] = height; }
  void setVoxelWidth(float width) { voxelSize_[1] = width; }
  void setVoxelDepth(float depth) { voxelSize_[2] = depth; }
  float getVoxelHeight() const { return voxelSize_[0]; }
  float getVoxelWidth() const { return voxelSize_[1]; }
  float getVoxelDepth() const { return voxelSize_[2]; }

 private:
  LengthUnit lengthUnit_;
  Vector<float> voxelSize_;
};
