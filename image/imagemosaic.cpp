// One image assembled from a grid of image files.
#include "image/imagemosaic.h"

#include <memory>

#include "image/mosaicassembly.h"

namespace {

// The errors are raised under this name, while the call list of a header
// error names the member as it is spelled.
const char* const kSetItemFileNameWhere = "void ImageMosaic::setItemFileName(...)";

}  // namespace

ImageMosaic::ImageMosaic(int rows, int cols)
    : grid_(rows, cols, "ImageMosaic::ImageMosaic(int, int)") {}

void ImageMosaic::setItemFilename(int row, int col, const std::string& filename,
                                  const std::string& pathname) {
  // Position checks come first, so a slot outside the grid or already taken is refused before any
  // file is opened.
  grid_.requireFree(row, col, kSetItemFileNameWhere);
  // The item is built and its header read apart from the grid, so a header refusal leaves every
  // slot as it was.
  auto item = std::make_unique<ImageMosaicItem>();
  try {
    item->setFilename(filename, pathname);
  } catch (Exception& e) {
    e.addWhere("void ImageMosaic::setItemFilename(...)");
    throw;
  }
  // Compatibility with the items already placed is checked here, against the depth, colormap and
  // sizes that earlier items fixed.
  grid_.place(row, col, std::move(item), kSetItemFileNameWhere);
}

std::string ImageMosaic::getItemFilename(int row, int col) const {
  const ImageMosaicItem* item = grid_.at(row, col);
  return item ? item->getFilename() : std::string();
}

std::string ImageMosaic::getItemPathname(int row, int col) const {
  const ImageMosaicItem* item = grid_.at(row, col);
  return item ? item->getPathname() : std::string();
}

std::string ImageMosaic::getImageDirName() const {
  for (int r = 0; r < getRows(); ++r)
    for (int c = 0; c < getCols(); ++c) {
      const ImageMosaicItem* item = grid_.at(r, c);
      // The scan is row-major, and items whose file name is empty are passed over.
      if (item && !item->getFilename().empty()) return item->getPathname();
    }
  return std::string();
}

BoundingBox<int> ImageMosaic::boundingBox() const {
  // An empty mosaic gives (0, 0) to (-1, -1).
  return BoundingBox<int>(Vector<int>{0, 0}, Vector<int>{getWidth() - 1, getHeight() - 1});
}

void ImageMosaic::clear() { grid_.clear(); }

void ImageMosaic::load(Image& image) const {
  const char* const where = "void ImageMosaic::load(Image&)";
  if (isEmpty()) throwError<ValueError>(where, "Mosaic is empty");
  // The mosaic is not empty, so a 1 x 1 grid has an item at (0, 0) and at() cannot return null
  // here.
  if (getRows() == 1 && getCols() == 1) {
    try {
      grid_.at(0, 0)->load(image);
    } catch (Exception& e) {
      e.addWhere(where);
      throw;
    }
    return;
  }
  detail::assembleMosaic(image, grid_.rowHeights(), grid_.colWidths(), getDepth(), getColormap(),
                         [this](int r, int c, Image& tile) {
                           const ImageMosaicItem* item = grid_.at(r, c);
                           // Empty slots give false and are not read; a read error leaves the loop
                           // through the exception.
                           if (item == nullptr || item->getFilename().empty()) return false;
                           item->load(tile);
                           return true;
                         });
}
