// ImageWriter: writes an Image as an uncompressed TIFF file.
#pragma once

#include <string>

#include "image/image.h"

// One image per file, strips of contiguous samples, no compression, no
// resolution: indexed images as one palette sample with a ColorMap of 256
// entries per colour (entry = byte x 256, cells beyond the colormap black),
// other 8-bit images as one min-is-black sample, 16-bit images as
// one 16-bit min-is-black sample (in the host's byte order, which the TIFF
// records), 24- and 32-bit images as three or four 8-bit RGB samples.
// Scanline r is image row r.
//
// The file is written through a temporary file beside it and renamed into
// place after every library call succeeded, so the file named is either
// the complete image or what was there before.
class ImageWriter {
 public:
  // FileWriteError from "void ImageWriter::write(...)" naming the file:
  // "File already exists" without overwrite (also when the file appears
  // while writing), "Cannot open file for writing" when no temporary file
  // can be made beside it, "Cannot write file" for an empty image or any
  // failed write.
  void write(const Image& image, const std::string& filename, bool overwrite) const;
};
