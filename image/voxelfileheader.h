// The header of a voxel-matrix (.vm) file, read and validated without a
// volume, so that loading a volume, reading its header only and reading
// one plane refuse a file for the same reasons.
//
// Internal to image/.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace detail {

// The two layouts, all fields little-endian int32 but the float32 sizes:
//   format 1: 0, 0, 0, version, type id, size1, size2, size3, unit scale,
//             voxel height, width, depth (48 bytes), then the voxels;
//   format 0: size1, size2, size3 (12 bytes), then the voxels.
// Voxels run plane by plane, row by row, column fastest.
struct VoxelFileHeader {
  bool format1 = false;
  int typeId = -1;  // format 1 only
  int sizes[3] = {0, 0, 0};
  int unitScale = 0;                        // format 1 only
  float voxelSize[3] = {1.0f, 1.0f, 1.0f};  // format 1 only
  std::int64_t dataOffset = 0;              // stream position of the first voxel
  std::uint64_t voxelCount = 0;
  std::int64_t fileLength = 0;
};

// Reads the header of the file open in `in`, from the stream's position (the
// file's start, or just after the three zero marks of format 1 with
// `marksRead`). Throws
// FileFormatError "Truncated voxel-matrix header" for a file shorter than
// its header and "Invalid voxel-matrix sizes" for a negative size, from
// `where` naming `file`.
VoxelFileHeader readVoxelFileHeader(std::istream& in, bool marksRead, const std::string& where,
                                    const std::string& file);

// Checks that the voxels of the file suit an instantiation of type id
// `ownId` whose voxels take `ownWidth` bytes. Format 1 takes the width from the type
// id; id 0 (the four 8- and 16-bit types) is 1 or 2 bytes, whichever makes
// the length exact, else ownWidth. Throws, in this order, TypeError "Type
// mismatch between template instantiation and file contents" from
// `typeWhere` for another type id, FileFormatError "Truncated
// voxel-matrix file" from `where` when the voxels do not fit the file, and
// the TypeError for an id-0 file of another width. Trailing bytes are
// allowed.
void checkVoxelData(const VoxelFileHeader& header, int ownId, int ownWidth,
                    const std::string& typeWhere, const std::string& where,
                    const std::string& file);

}  // namespace detail
