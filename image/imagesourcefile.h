// ImageSourceFile: a section image read from one image file (TIFF or raw
// IMG), with the file's header read when the name is set.
#pragma once

#include <optional>
#include <string>

#include "image/imageheader.h"
#include "image/imagesource.h"

// Type 0. Defined when the name is not empty; sizes, depth and colormap
// come from the header read by setFilename (0 and null without header). The file is not read again
// until the pixels are, so later changes on disk go unnoticed.
class ImageSourceFile : public ImageSource {
 public:
  ImageSourceFile();
  // A copy of a source with an empty name has no header.
  ImageSourceFile(const ImageSourceFile& other);
  ImageSourceFile& operator=(const ImageSourceFile& other);

  // Takes the name and reads the file's header (ImageReader). The reader's
  // errors pass on with this member in the call list, their class kept; the
  // source then holds the new name and a cleared header.
  void setFilename(const std::string& name);
  const std::string& getFilename() const { return filename_; }
  // The header read from the file, or null before the first setFilename.
  const ImageHeader* getHeader() const { return header_ ? &*header_ : nullptr; }

  std::unique_ptr<ImageSource> clone() const override;
  int getType() const override { return 0; }
  bool isDefined() const override { return !filename_.empty(); }
  int getSize1() const override { return header_ ? header_->getHeight() : 0; }
  int getSize2() const override { return header_ ? header_->getWidth() : 0; }
  int getDepth() const override { return header_ ? header_->getDepth() : 0; }
  const Colormap* getColormap() const override {
    return header_ ? header_->getColormap() : nullptr;
  }

 private:
  std::string filename_;
  std::optional<ImageHeader> header_;
};
