// Reading and validating the header of a voxel-matrix file.
#include "image/voxelfileheader.h"

#include <cstring>

#include "foundation/fileformaterror.h"
#include "foundation/typeerror.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "voxel-matrix files are little-endian and read without swapping");

namespace detail {

namespace {

const char* const kTypeMismatch = "Type mismatch between template instantiation and file contents";

int wordAt(const unsigned char* bytes, int index) {
  std::int32_t word;
  std::memcpy(&word, bytes + 4 * index, sizeof word);
  return word;
}

float floatAt(const unsigned char* bytes, int index) {
  float value;
  std::memcpy(&value, bytes + 4 * index, sizeof value);
  return value;
}

// The width of an element of a format-1 type id; 0 for id 0 (1 or 2 bytes)
// and for ids that name no type.
int widthOfId(int id) {
  switch (id) {
    case 2:
    case 3:
    case 5:
      return 4;
    case 6:
      return 8;
    case 7:
      return 12;
    default:
      return 0;
  }
}

}  // namespace

VoxelFileHeader readVoxelFileHeader(std::istream& in, bool marksRead, const std::string& where,
                                    const std::string& file) {
  VoxelFileHeader header;
  const std::istream::pos_type start = in.tellg();
  in.seekg(0, std::ios::end);
  header.fileLength = static_cast<std::int64_t>(in.tellg());
  in.seekg(start);
  const auto truncated = [&] {
    throwFileError<FileFormatError>(where, "Truncated voxel-matrix header", file);
  };
  if (!in) truncated();

  unsigned char bytes[48] = {};
  if (!marksRead) {
    if (!in.read(reinterpret_cast<char*>(bytes), 12)) truncated();
  }
  header.format1 =
      marksRead || (wordAt(bytes, 0) == 0 && wordAt(bytes, 1) == 0 && wordAt(bytes, 2) == 0);
  if (header.format1) {
    if (!in.read(reinterpret_cast<char*>(bytes + 12), 36)) truncated();
    header.typeId = wordAt(bytes, 4);
    for (int a = 0; a < 3; ++a) header.sizes[a] = wordAt(bytes, 5 + a);
    header.unitScale = wordAt(bytes, 8);
    for (int a = 0; a < 3; ++a) header.voxelSize[a] = floatAt(bytes, 9 + a);
  } else {
    for (int a = 0; a < 3; ++a) header.sizes[a] = wordAt(bytes, a);
  }
  // The voxels follow the header wherever the header stood in the stream.
  header.dataOffset = static_cast<std::int64_t>(in.tellg());
  std::uint64_t count = 1;
  for (const int size : header.sizes) {
    if (size < 0) throwFileError<FileFormatError>(where, "Invalid voxel-matrix sizes", file);
    // Three int sizes can overflow 64 bits; such a count fits no file anyway.
    if (__builtin_mul_overflow(count, static_cast<std::uint64_t>(size), &count)) count = UINT64_MAX;
  }
  header.voxelCount = count;
  // A volume without voxels still makes its planes and rows: bound them, as
  // the file length bounds them for every other volume.
  if (count == 0 &&
      static_cast<std::uint64_t>(header.sizes[2]) * (header.sizes[0] + 1ULL) > (1ULL << 16))
    throwFileError<FileFormatError>(where, "Invalid voxel-matrix sizes", file);
  return header;
}

void checkVoxelData(const VoxelFileHeader& header, int ownId, int ownWidth,
                    const std::string& typeWhere, const std::string& where,
                    const std::string& file) {
  if (header.format1 && header.typeId != ownId) throwError<TypeError>(typeWhere, kTypeMismatch);
  const std::uint64_t available = static_cast<std::uint64_t>(header.fileLength - header.dataOffset);
  const auto fits = [&](int width, bool exactly) {
    std::uint64_t bytes;
    if (__builtin_mul_overflow(header.voxelCount, static_cast<std::uint64_t>(width), &bytes))
      return false;
    return exactly ? bytes == available : bytes <= available;
  };
  int width = ownWidth;
  if (header.format1) {
    width = widthOfId(header.typeId);
    if (width == 0 && header.voxelCount > 0) width = fits(1, true) ? 1 : fits(2, true) ? 2 : 0;
    if (width == 0) width = ownWidth;
  }
  if (!fits(width, false))
    throwFileError<FileFormatError>(where, "Truncated voxel-matrix file", file);
  if (width != ownWidth) throwError<TypeError>(typeWhere, kTypeMismatch);
}

}  // namespace detail
