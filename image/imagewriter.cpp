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

const char* const kWhere = "void ImageWriter::write(...)";
const char* const kCannotWrite = "Cannot write file";

bool writeFields(TIFF* tif, const Image& image) {
  const int depth = image.getDepth();
  const bool grey = depth == 8 || depth == 16;
  const std::uint16_t photometric = grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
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

}  // namespace

void ImageWriter::write(const Image& image, const std::string& filename, bool overwrite) const {
  AtomicFileWriter file(
      filename, kWhere, kCannotWrite, "Cannot open file for writing",
      overwrite ? AtomicFileWriter::Existing::Replace : AtomicFileWriter::Existing::Keep);
  {
    detail::TiffHandle tiff(file.descriptor(), filename);
    const bool written = tiff.get() != nullptr && image.getData() != nullptr &&
                         image.dataLength() > 0 && writeFields(tiff.get(), image) &&
                         writeRows(tiff.get(), image) && tiff.flush();
    if (!written) throwFileError<FileWriteError>(kWhere, kCannotWrite, filename);
  }
  file.commit();
}
