// A section image made from one plane of a float voxel-matrix file.
#include "image/imagesourcevoxelmatrixplane.h"

#include "image/voxelmatrix.h"

// Plane -1 is outside every volume, so a source read before setPlane gets the plane-index error.
ImageSourceVoxelMatrixPlane::ImageSourceVoxelMatrixPlane() : sizes_{0, 0}, plane_(-1) {}

ImageSourceVoxelMatrixPlane& ImageSourceVoxelMatrixPlane::operator=(
    const ImageSourceVoxelMatrixPlane& other) {
  if (&other == this) return *this;
  ImageSource::operator=(other);
  filename_ = other.filename_;
  sizes_ = other.sizes_;
  plane_ = other.plane_;
  return *this;
}

void ImageSourceVoxelMatrixPlane::setVoxelMatrixFilename(const std::string& name) {
  // Serial and name change before the header loads: if loading throws, the new name stays with the
  // previous sizes.
  renewSerial();
  filename_ = name;
  VoxelMatrix<float> volume;
  volume.loadHeader(filename_);
  sizes_ = volume.getSize();
}

void ImageSourceVoxelMatrixPlane::setPlane(int k) {
  // k is not checked here; the reader refuses a plane outside the volume.
  plane_ = k;
  renewSerial();
}

std::unique_ptr<ImageSource> ImageSourceVoxelMatrixPlane::clone() const {
  return std::make_unique<ImageSourceVoxelMatrixPlane>(*this);
}
