// One plane of a float voxel-matrix file, read without loading the volume.
//
// Internal to image/.
#pragma once

#include <string>

#include "image/pixelmatrix.h"

namespace detail {

// Plane k of the float volume of `filename`: the file is validated exactly
// as VoxelMatrix<float>(filename) validates it and its errors arrive in the
// same form (a plain Exception with that constructor in its call list);
// then only the plane's rows are read. A plane index outside 0 .. size3 - 1
// raises ValueError "Plane index outside the volume" from `where`.
PixelMatrix<float> readVoxelPlane(const std::string& filename, int k, const char* where);

}  // namespace detail
