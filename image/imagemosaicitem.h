// ImageMosaicItem: one tile of an ImageMosaic, an image file named by a
// folder and a file name, with the file's header.
#pragma once

#include <optional>
#include <string>

#include "image/image.h"

// Both names are kept apart; the file is folder and name joined with one
// "/" (none when the folder is empty or already ends in "/").
class ImageMosaicItem {
 public:
  ImageMosaicItem();
  // A copy of an item with an empty file name has no header.
  ImageMosaicItem(const ImageMosaicItem& other);
  ImageMosaicItem& operator=(const ImageMosaicItem& other);

  // Takes both names and reads the file's header; the reader's errors pass
  // on with this member in the call list, their class kept.
  void setFilename(const std::string& filename, const std::string& pathname);
  const std::string& getFilename() const { return filename_; }
  const std::string& getPathname() const { return pathname_; }
  // From the header, 0 without one.
  int getWidth() const { return header_ ? header_->getWidth() : 0; }
  int getHeight() const { return header_ ? header_->getHeight() : 0; }
  int getDepth() const { return header_ ? header_->getDepth() : 0; }
  // The header's colormap, null without one.
  const Colormap* getColormap() const { return header_ ? header_->getColormap() : nullptr; }
  // The header read from the file, or null before the first setFilename.
  const ImageHeader* getHeader() const { return header_ ? &*header_ : nullptr; }
  // The file: folder and name joined.
  std::string completeFileName() const;
  // Reads the item's image; errors arrive as a plain Exception with this
  // member in the call list.
  void load(Image& image) const;

 private:
  std::string filename_;
  std::string pathname_;
  std::optional<ImageHeader> header_;
};
