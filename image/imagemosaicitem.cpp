// One tile of an image mosaic.
#include "image/imagemosaicitem.h"

#include "foundation/exception.h"
#include "image/imagepath.h"
#include "image/imagereader.h"

ImageMosaicItem::ImageMosaicItem() = default;

ImageMosaicItem::ImageMosaicItem(const ImageMosaicItem& other) { *this = other; }

ImageMosaicItem& ImageMosaicItem::operator=(const ImageMosaicItem& other) {
  if (&other == this) return *this;
  filename_ = other.filename_;
  pathname_ = other.pathname_;
  // Reset first, so that the target's old header never survives an assignment from an item without
  // a file name.
  header_.reset();
  if (!filename_.empty()) header_ = other.header_;
  return *this;
}

void ImageMosaicItem::setFilename(const std::string& filename, const std::string& pathname) {
  // A fresh cleared header replaces any earlier one before the read; a failed read leaves the new
  // names with this cleared header, since the reader clears it on any failure.
  header_.emplace();
  filename_ = filename;
  pathname_ = pathname;
  try {
    ImageReader().read(*header_, completeFileName());
  } catch (Exception& e) {
    e.addWhere("void ImageMosaicItem::setFilename(...)");
    throw;
  }
}

std::string ImageMosaicItem::completeFileName() const {
  // For example, folder "scans" and name "a.tif" give "scans/a.tif".
  return joinImagePath(pathname_, filename_);
}

void ImageMosaicItem::load(Image& image) const {
  try {
    ImageReader().read(image, completeFileName());
  } catch (Exception& e) {
    relayError(e, "void ImageMosaicItem::load(Image&)");
  }
}
