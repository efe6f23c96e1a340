// Fuzzes the reading of voxel-matrix files: whole loads of three element
// types with the header check beside them, the header alone and the
// seek-based plane read. Any refusal must be an Exception of Veldra's tree
// and leave the volume as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/exception.h"
#include "fuzzfile.h"
#include "image/imagereader.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/voxelmatrix.h"

namespace {

// Loads the file, and checks that the header check refuses exactly the
// files the load refuses.
template <class T>
void load(const std::string& file) {
  VoxelMatrix<T> volume(2, 2, 1);
  volume(0, 0, 0) = T(1);
  const VoxelMatrix<T> before = volume;
  bool loaded = true;
  try {
    volume.load(file);
  } catch (const Exception&) {
    if (volume != before) std::abort();
    loaded = false;
  }
  bool checked = true;
  try {
    VoxelMatrix<T>::checkFile(file);
  } catch (const Exception&) {
    checked = false;
  }
  if (checked != loaded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzFile vm(".vm");
  const std::string& file = vm.write(data, size);
  load<float>(file);
  load<unsigned char>(file);
  load<long double>(file);
  ImageSourceVoxelMatrixPlane plane;
  try {
    plane.setVoxelMatrixFilename(file);
  } catch (const Exception&) {
    return 0;
  }
  for (const int k : {0, 1}) {
    plane.setPlane(k);
    Image image;
    try {
      ImageReader().read(image, plane);
    } catch (const Exception&) {
    }
  }
  return 0;
}
