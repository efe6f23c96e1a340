// Fuzzes the reading of TIFF and IMG files: recognition, the header and,
// for images of a modest size, the pixels and the expansion of a palette.
// Any refusal must be an Exception of Veldra's tree; crashes, leaks and
// undefined behaviour are findings.
#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"
#include "fuzzfile.h"
#include "image/colormapexpansion.h"
#include "image/imagereader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // IMG files are recognised by their suffix, TIFF ones by their bytes.
  static FuzzFile img(".img");
  static FuzzFile tif(".tif");
  const bool looksImg =
      size >= 4 && data[0] == '0' && data[1] == '0' && data[2] == '0' && data[3] == '0';
  const std::string& file = (looksImg ? img : tif).write(data, size);
  ImageReader reader;
  ImageHeader header;
  try {
    reader.read(header, file);
  } catch (const Exception&) {
    return 0;
  }
  // A forged size may ask for up to 2 GiB, which the reader allows.
  const long long bytes =
      static_cast<long long>(header.getWidth()) * header.getHeight() * (header.getDepth() / 8);
  if (bytes > (16 << 20)) return 0;
  Image image;
  try {
    reader.read(image, file);
  } catch (const Exception&) {
    return 0;
  }
  // A palette turns into colours through every cell its pixels name.
  ColormapExpansion().apply(image);
  return 0;
}
