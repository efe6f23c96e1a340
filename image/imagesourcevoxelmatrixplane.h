// ImageSourceVoxelMatrixPlane: a section image made from one plane of a
// float voxel-matrix file.
#pragma once

#include <string>

#include "image/imagesource.h"

// Type 2. Defined when a name is set and the plane index is at least 0;
// sizes are the volume's rows and columns read from the file's header when
// the name is set. The plane index is checked only when the pixels are read.
// The depth reported is 32, although the plane reads as an 8-bit image.
class ImageSourceVoxelMatrixPlane : public ImageSource {
 public:
  // No name, sizes (0, 0), plane -1.
  ImageSourceVoxelMatrixPlane();
  ImageSourceVoxelMatrixPlane(const ImageSourceVoxelMatrixPlane& other) = default;
  ImageSourceVoxelMatrixPlane& operator=(const ImageSourceVoxelMatrixPlane& other);

  // Takes the name and the volume's sizes from the file's header
  // (VoxelMatrix<float>::loadHeader); its errors pass on unchanged (a
  // TypeError for a file of another element type), leaving the new name and
  // the previous sizes.
  void setVoxelMatrixFilename(const std::string& name);
  const std::string& getVoxelMatrixFilename() const { return filename_; }
  void setPlane(int k);
  int getPlane() const { return plane_; }
  // (rows, columns) before a name is set, (rows, columns, planes) after.
  const Vector<int>& getSizes() const { return sizes_; }

  std::unique_ptr<ImageSource> clone() const override;
  int getType() const override { return 2; }
  bool isDefined() const override { return !filename_.empty() && plane_ >= 0; }
  int getSize1() const override { return sizes_[0]; }
  int getSize2() const override { return sizes_[1]; }
  int getDepth() const override { return 32; }
  // Planes read as plain grey.
  const Colormap* getColormap() const override { return nullptr; }

 private:
  std::string filename_;
  Vector<int> sizes_;
  int plane_;
};
