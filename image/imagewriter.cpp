// Writing an image as an uncompressed TIFF file.
#include "image/imagewriter.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/atomicfilewriter.h"
#include "foundation/filewriteerror.h"
#include "image/tiffhandle.h"

namespace {

// Passed both to AtomicFileWriter and to the error raised after a failed write, so every failure
// names the same place.
const char* const kWriteWhere = "void ImageWriter::write(...)";
const char* const kCannotWrite = "Cannot write file";

// Returns false at the first field the library refuses. Palette wins over depth: an indexed image
// is tagged palette, then 8 and 16 bits give one grey sample, and any other depth gives one 8-bit
// sample per byte, so 24 gives 3 samples and 32 gives 4.
bool writeFields(TIFF* tif, const Image& image) {
  const int depth = image.getDepth();
  const bool grey = depth == 8 || depth == 16;
  const std::uint16_t photometric = image.isIndexed() ? PHOTOMETRIC_PALETTE
                                    : grey            ? PHOTOMETRIC_MINISBLACK
                                                      : PHOTOMETRIC_RGB;
  const std::uint16_t samples = grey ? 1 : static_cast<std::uint16_t>(depth / 8);
  const std::uint16_t bits = depth == 16 ? 16 : 8;
  return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric) == 1 &&
         TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples) == 1 &&
         TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits) == 1 &&
         TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.getHeight())) ==
             1 &&
         TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.getWidth())) == 1 &&
         TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
}

// Stops at the first scanline the library refuses; one buffer of bytesPerLine bytes is reused,
// refilled from row r each time.
bool writeRows(TIFF* tif, const Image& image) {
  // The library may work on the row it is given, so it gets a copy.
  std::vector<unsigned char> scanline(static_cast<std::size_t>(image.bytesPerLine()));
  for (int r = 0; r < image.getHeight(); ++r) {
    std::copy_n(image.getPixels()[r], scanline.size(), scanline.data());
    if (TIFFWriteScanline(tif, scanline.data(), static_cast<std::uint32_t>(r), 0) == -1)
      return false;
  }
  return true;
}

// The ColorMap of an indexed image: 256 entries per colour, whatever the
// colormap's size, since readers take 2^8 entries from an 8-bit palette;
// cells the colormap lacks are black. Entry = byte x 256.
bool writeColormap(TIFF* tif, const Image& image) {
  // Reached only from write for indexed images. With a 10-cell colormap, cells is 10 and entries
  // 10 to 255 of each table keep 0.
  const Colormap& map = *image.getColormap();
  const int cells = std::min(map.getSize(), 256);
  std::vector<std::uint16_t> entries(3 * 256, 0);
  const unsigned char* tables[3] = {map.getRed(), map.getGreen(), map.getBlue()};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < cells; ++i)
      entries[256 * c + i] = static_cast<std::uint16_t>(tables[c][i] << 8);
  // The three tables sit back to back in one buffer: red at 0, green at 256, blue at 512.
  return TIFFSetField(tif, TIFFTAG_COLORMAP, entries.data(), entries.data() + 256,
                      entries.data() + 512) == 1;
}

}  // namespace

void ImageWriter::write(const Image& image, const std::string& filename, bool overwrite) const {
  AtomicFileWriter file(
      filename, kWriteWhere, kCannotWrite, "Cannot open file for writing",
      overwrite ? AtomicFileWriter::Existing::Replace : AtomicFileWriter::Existing::Keep);
  {
    // Kept in its own block so the handle's lifetime ends before commit.
    detail::TiffHandle tiff(file.descriptor(), filename);
    // The chain stops at the first failure: fields are set before any scanline, the colormap after
    // the rows, and flush last.
    const bool written = tiff.get() != nullptr && image.getData() != nullptr &&
                         image.dataLength() > 0 && writeFields(tiff.get(), image) &&
                         writeRows(tiff.get(), image) &&
                         (!image.isIndexed() || writeColormap(tiff.get(), image)) && tiff.flush();
    // Throwing here skips commit, so the named file stays as it was.
    if (!written) throwFileError<FileWriteError>(kWriteWhere, kCannotWrite, filename);
  }
  file.commit();
}
