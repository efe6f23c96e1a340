// Pasting the tiles of a mosaic into one image, shared by the mosaic
// source reading and the image mosaic.
//
// Internal to image/.
#pragma once

#include "image/image.h"
#include "image/indexedcolours.h"
#include "numex/numexvector.h"

namespace detail {

// Makes `image` a cleared image of the summed heights and widths at
// `depth` with a copy of `colormap` (none for null), then for each slot in row-major order lets
// readTile(r, c, tile) fill one reused tile image (false for an empty slot) and pastes it at the
// running sums of the column widths and row heights. Errors of readTile and
// of Image::paste pass through, leaving the tiles pasted so far.
template <class ReadTile>
void assembleMosaic(Image& image, const Vector<int>& rowHeights, const Vector<int>& colWidths,
                    int depth, const Colormap* colormap, ReadTile readTile) {
  int height = 0;
  int width = 0;
  for (int r = 0; r < rowHeights.getSize(); ++r) height += rowHeights[r];
  for (int c = 0; c < colWidths.getSize(); ++c) width += colWidths[c];
  image.init(width, height, depth);
  setExactColormap(image, colormap);
  image.clear();
  Image tile;
  int y = 0;
  for (int r = 0; r < rowHeights.getSize(); ++r) {
    int x = 0;
    for (int c = 0; c < colWidths.getSize(); ++c) {
      if (readTile(r, c, tile)) image.paste(tile, x, y);
      x += colWidths[c];
    }
    y += rowHeights[r];
  }
}

}  // namespace detail
