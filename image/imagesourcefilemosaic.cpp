// A section image pasted together from a grid of files.
#include "image/imagesourcefilemosaic.h"

#include <memory>

#include "foundation/fileerror.h"

namespace {

const char* const kSetFilenameWhere = "void ImageSourceFileMosaic::setFilename(...)";

}  // namespace

ImageSourceFileMosaic::ImageSourceFileMosaic(int rows, int cols)
    : grid_(rows, cols, "ImageSourceFileMosaic::ImageSourceFileMosaic(int, int)") {}

// Members are copied directly rather than through assignment, so a copy draws exactly one serial.
ImageSourceFileMosaic::ImageSourceFileMosaic(const ImageSourceFileMosaic& other)
    : ImageSource(other),
      grid_(other.grid_),
      firstUnreadTile_(other.firstUnreadTile_),
      descriptionFile_(other.descriptionFile_) {}

ImageSourceFileMosaic& ImageSourceFileMosaic::operator=(const ImageSourceFileMosaic& other) {
  if (&other == this) return *this;
  ImageSource::operator=(other);
  grid_ = other.grid_;
  firstUnreadTile_ = other.firstUnreadTile_;
  descriptionFile_ = other.descriptionFile_;
  return *this;
}

void ImageSourceFileMosaic::setFilename(int row, int col, const std::string& name) {
  // The position is checked before any file is opened, so an occupied or outside slot never
  // touches the disk or firstUnreadTile_.
  grid_.requireFree(row, col, kSetFilenameWhere);
  auto tile = std::make_unique<ImageSourceFile>();
  try {
    tile->setFilename(name);
  } catch (Exception& e) {
    // Only the first failure of the file kind is remembered; later ones, and errors of other
    // classes, leave the name unchanged.
    if (firstUnreadTile_.empty() && dynamic_cast<const FileError*>(&e) != nullptr)
      firstUnreadTile_ = name;
    e.addWhere(kSetFilenameWhere);
    throw;
  }
  // If place throws, the tile is dropped with its unique_ptr and the serial stays as it was.
  grid_.place(row, col, std::move(tile), kSetFilenameWhere);
  renewSerial();
}

std::string ImageSourceFileMosaic::getFilename(int row, int col) const {
  const ImageSourceFile* tile = grid_.at(row, col);
  return tile ? tile->getFilename() : std::string();
}

void ImageSourceFileMosaic::setDescriptionFile(const std::string& file) {
  descriptionFile_ = file;
  // What a read of the mosaic reports has changed.
  renewSerial();
}

void ImageSourceFileMosaic::clear() {
  // The description file survives, since it names the mosaic rather than a tile.
  grid_.clear();
  firstUnreadTile_.clear();
  renewSerial();
}

std::unique_ptr<ImageSource> ImageSourceFileMosaic::clone() const {
  return std::make_unique<ImageSourceFileMosaic>(*this);
}
