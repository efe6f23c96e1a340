// A section image read from one file.
#include "image/imagesourcefile.h"

#include "foundation/exception.h"
#include "image/imagereader.h"

ImageSourceFile::ImageSourceFile() = default;

// The base draws a serial here, and the assignment below draws another as it copies.
ImageSourceFile::ImageSourceFile(const ImageSourceFile& other) : ImageSource(other) {
  *this = other;
}

ImageSourceFile& ImageSourceFile::operator=(const ImageSourceFile& other) {
  if (&other == this) return *this;
  ImageSource::operator=(other);
  filename_ = other.filename_;
  header_.reset();
  // Only a non-empty name keeps the header; otherwise getHeader() returns null.
  if (!filename_.empty()) header_ = other.header_;
  return *this;
}

void ImageSourceFile::setFilename(const std::string& name) {
  renewSerial();
  // The header is emplaced first, so after a failed read the source keeps the new name and a
  // cleared header.
  header_.emplace();
  filename_ = name;
  try {
    ImageReader().read(*header_, filename_);
  } catch (Exception& e) {
    e.addWhere("void ImageSourceFile::setFilename(const string&)");
    throw;
  }
}

std::unique_ptr<ImageSource> ImageSourceFile::clone() const {
  return std::make_unique<ImageSourceFile>(*this);
}
