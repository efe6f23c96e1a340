// The physical size of one voxel.
#include "image/voxelcalibration.h"

#include "foundation/sizeerror.h"

VoxelCalibration::VoxelCalibration() : voxelSize_{1.0f, 1.0f, 1.0f} {}

void VoxelCalibration::setVoxelSize(const Vector<float>& size) {
  // The length is checked before assignment, so a wrong vector keeps the old size. The single-axis
  // setters rely on exactly three elements.
  if (size.getSize() != 3)
    throwError<SizeError>("void VoxelCalibration::setVoxelSize(const Vector<float>&)",
                          "Size vector does not contain three values as expected");
  voxelSize_ = size;
}
