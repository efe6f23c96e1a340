// The grid of tiles shared by the mosaic image source and the image mosaic:
// the slots, one height per row and one width per column, and the checks
// that keep every tile in line with them and with the first tile.
//
// Internal to image/.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/colormaperror.h"
#include "image/deptherror.h"
#include "image/imageheader.h"
#include "image/imagesize.h"
#include "numex/numexvector.h"

namespace detail {

// rows x cols slots, each empty or owning one Tile, whose getHeader()
// describes it. A row's height and a column's width are 0 until a tile is
// placed in them, then fixed by that tile; every tile has the depth of the
// first one (row-major), and either no tile has a colormap or all have
// equal ones. Copies are deep (Tile's copy constructor). Refusals change
// nothing. Only the tiles placed take room (a grid read from a file may
// name 65536 slots and fill none): memory O(rows + cols + tiles), a slot
// found in O(log tiles).
template <class Tile>
class MosaicGrid {
 public:
  // ValueError "Invalid mosaic grid size" from `where` unless rows and
  // cols are at least 1 and rows x cols is at most 65536.
  MosaicGrid(int rows, int cols, const char* where) {
    if (rows < 1 || cols < 1 || std::int64_t(rows) * cols > 65536)
      throwError<ValueError>(where, "Invalid mosaic grid size");
    rowHeights_.assign(rows, 0);
    colWidths_.assign(cols, 0);
  }
  MosaicGrid(const MosaicGrid& other) { *this = other; }
  MosaicGrid& operator=(const MosaicGrid& other) {
    if (&other == this) return *this;
    // Not "slots", a macro in the Qt code that includes this header.
    std::map<std::size_t, std::unique_ptr<Tile>> tiles;
    for (const auto& [slot, tile] : other.slots_)
      tiles.emplace_hint(tiles.end(), slot, std::make_unique<Tile>(*tile));
    std::vector<int> heights = other.rowHeights_;
    std::vector<int> widths = other.colWidths_;
    slots_.swap(tiles);
    rowHeights_.swap(heights);
    colWidths_.swap(widths);
    return *this;
  }

  int rows() const { return static_cast<int>(rowHeights_.size()); }
  int cols() const { return static_cast<int>(colWidths_.size()); }
  bool inside(int r, int c) const { return r >= 0 && r < rows() && c >= 0 && c < cols(); }
  // The tile at (r, c); null for an empty slot or a position outside.
  const Tile* at(int r, int c) const {
    if (!inside(r, c)) return nullptr;
    const auto slot = slots_.find(index(r, c));
    return slot == slots_.end() ? nullptr : slot->second.get();
  }
  // The first tile in row-major order, or null.
  const Tile* first() const { return slots_.empty() ? nullptr : slots_.begin()->second.get(); }
  bool isEmpty() const { return first() == nullptr; }
  // The first tile's depth and colormap, 0 and null without tiles.
  int depth() const { return isEmpty() ? 0 : first()->getHeader()->getDepth(); }
  const Colormap* colormap() const {
    return isEmpty() ? nullptr : first()->getHeader()->getColormap();
  }

  // ValueError "Mosaic position outside the grid" or "Mosaic position
  // already set" from `where`.
  void requireFree(int r, int c, const char* where) const {
    if (!inside(r, c)) throwError<ValueError>(where, "Mosaic position outside the grid");
    if (slots_.count(index(r, c)) != 0)
      throwError<ValueError>(where, "Mosaic position already set");
  }

  // Stores a tile whose header has been read at a free position (see
  // requireFree). Against the first tile, in this order: DepthError
  // "Incompatible image depths"; ColormapError "Incompatible colormaps"
  // unless both have none or equal ones. SizeError "Incompatible image
  // dimensions" when its row or column already has another height or width,
  // "Mosaic too large" when the whole mosaic would exceed an image's limits.
  void place(int r, int c, std::unique_ptr<Tile> tile, const char* where) {
    const ImageHeader& header = *tile->getHeader();
    const int height = header.getHeight();
    const int width = header.getWidth();
    const int depth = header.getDepth();
    if (!isEmpty() && depth != this->depth())
      throwError<DepthError>(where, "Incompatible image depths");
    if (!isEmpty() && !sameColormaps(header.getColormap(), colormap()))
      throwError<ColormapError>(where, "Incompatible colormaps");
    const int rowHeight = rowHeights_[r] == 0 ? height : rowHeights_[r];
    const int colWidth = colWidths_[c] == 0 ? width : colWidths_[c];
    if (rowHeight != height || colWidth != width)
      throwError<SizeError>(where, "Incompatible image dimensions");
    const std::int64_t totalHeight = total(rowHeights_) - rowHeights_[r] + rowHeight;
    const std::int64_t totalWidth = total(colWidths_) - colWidths_[c] + colWidth;
    if (imageSizeProblem(totalWidth, totalHeight, depth / 8 > 0 ? depth / 8 : 1) != nullptr)
      throwError<SizeError>(where, "Mosaic too large");
    // The one step that allocates comes first, so that a failure changes
    // nothing.
    slots_.emplace(index(r, c), std::move(tile));
    rowHeights_[r] = rowHeight;
    colWidths_[c] = colWidth;
  }

  // Empties every slot and sets every height and width to 0.
  void clear() {
    slots_.clear();
    rowHeights_.assign(rowHeights_.size(), 0);
    colWidths_.assign(colWidths_.size(), 0);
  }

  Vector<int> rowHeights() const { return toVector(rowHeights_); }
  Vector<int> colWidths() const { return toVector(colWidths_); }
  // The sums, which place() keeps within an image's limits.
  int height() const { return static_cast<int>(total(rowHeights_)); }
  int width() const { return static_cast<int>(total(colWidths_)); }

 private:
  std::size_t index(int r, int c) const { return static_cast<std::size_t>(r) * cols() + c; }
  static bool sameColormaps(const Colormap* a, const Colormap* b) {
    return a == nullptr || b == nullptr ? a == b : *a == *b;
  }
  static std::int64_t total(const std::vector<int>& sizes) {
    std::int64_t sum = 0;
    for (const int size : sizes) sum += size;
    return sum;
  }
  static Vector<int> toVector(const std::vector<int>& sizes) {
    Vector<int> v(static_cast<unsigned int>(sizes.size()));
    for (std::size_t i = 0; i < sizes.size(); ++i) v[static_cast<int>(i)] = sizes[i];
    return v;
  }

  // The placed tiles by row-major index.
  std::map<std::size_t, std::unique_ptr<Tile>> slots_;
  std::vector<int> rowHeights_;
  std::vector<int> colWidths_;
};

}  // namespace detail
