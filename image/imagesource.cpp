// The base of image sources and their content serials.
#include "image/imagesource.h"

#include <atomic>

namespace {

// Pre-increment from 0 makes the first serial 1, and the atomic counter keeps two threads from
// drawing the same serial.
std::uint64_t nextSerial() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

ImageSource::ImageSource() : serial_(nextSerial()) {}

// A copy takes a fresh serial, not the other's.
ImageSource::ImageSource(const ImageSource&) : serial_(nextSerial()) {}

ImageSource& ImageSource::operator=(const ImageSource&) {
  renewSerial();
  return *this;
}

ImageSource::~ImageSource() = default;

void ImageSource::renewSerial() { serial_ = nextSerial(); }

Vector<int> ImageSource::getSize() const { return Vector<int>{getSize1(), getSize2()}; }
