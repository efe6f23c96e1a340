// Nearest-neighbour resizing of section images.
#include "stack/nearestresize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/sizeerror.h"

namespace {

// The signature named as where by both SizeErrors of nearestResize.
const char* const kResizeWhere = "void nearestResize(Image&, const Image&, int, int)";

// Every result pixel copies `bytes` bytes of its source pixel.
template <int bytes>
void copyPixels(Image& result, const Image& source, const std::vector<int>& columns,
                const std::vector<int>& rows) {
  // Both images are walked through their row pointers, so result row y is filled from source row
  // rows[y] with no stride arithmetic.
  unsigned char* const* target = result.getPixels();
  const unsigned char* const* from = source.getPixels();
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const unsigned char* sourceRow = from[rows[y]];
    unsigned char* targetRow = target[y];
    for (std::size_t x = 0; x < columns.size(); ++x)
      std::memcpy(targetRow + bytes * x, sourceRow + bytes * columns[x], bytes);
  }
}

}  // namespace

void nearestResize(Image& result, const Image& source, int width, int height) {
  // Negative sides are rejected before anything is read or written, so result is untouched on this
  // error.
  if (width < 0 || height < 0) throwError<SizeError>(kResizeWhere, "Invalid image size");
  const int sw = source.getWidth();
  const int sh = source.getHeight();
  // A source without pixels can only become an empty target: 0 x 5 from it gives an empty image,
  // while 3 x 5 throws.
  if (source.getData() == nullptr || sw == 0 || sh == 0) {
    if (width != 0 && height != 0)
      throwError<SizeError>(kResizeWhere, "Cannot resample an empty raster");
    result = Image();
    return;
  }
  // The pixels go into a separate image, so source stays intact while they are copied even when
  // result is source.
  Image resized(width, height, source.getDepth());
  if (source.isIndexed()) resized.setColormap(*source.getColormap());

  // Example: sw 4 to width 2 gives columns 0 and floor(4 * 1 / 2) = 2; sw 2 to width 4 gives 0,
  // floor(0.5) = 0, 1, floor(1.5) = 1.
  const std::vector<int> columns = nearestColumns(sw, width);
  const std::vector<int> rows = nearestRows(sh, height);
  // The pixel size picks the template instance, so each memcpy copies a constant byte count.
  switch (source.bytesPerPixel()) {
    case 1:
      copyPixels<1>(resized, source, columns, rows);
      break;
    case 2:
      copyPixels<2>(resized, source, columns, rows);
      break;
    case 3:
      copyPixels<3>(resized, source, columns, rows);
      break;
    case 4:
      copyPixels<4>(resized, source, columns, rows);
      break;
    default:
      break;
  }
  // The result is assigned only after every copy, which makes aliasing and failure leave result as
  // it was.
  result = std::move(resized);
}

// The tables are clamped into the source, which the rounding of a very wide
// quotient could otherwise leave.
std::vector<int> nearestColumns(int sourceWidth, int width) {
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // The product is taken in 64 bits so that sw times x cannot overflow int; only the quotient is
    // rounded to float.
    const float q = static_cast<float>(std::int64_t(sourceWidth) * x) / static_cast<float>(width);
    columns[x] = std::min(sourceWidth - 1, static_cast<int>(std::floor(q)));
  }
  return columns;
}

std::vector<int> nearestRows(int sourceHeight, int height) {
  std::vector<int> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // The rows use double where the columns use float.
    const double q = static_cast<double>(std::int64_t(sourceHeight) * y) / height;
    rows[y] = std::min(sourceHeight - 1, static_cast<int>(std::floor(q)));
  }
  return rows;
}

void nearestResizeInPlace(Image& image, int width, int height) {
  // Matching sizes return at once, so the image and its header stay the same object state.
  if (image.getWidth() == width && image.getHeight() == height) return;
  nearestResize(image, image, width, height);
}
