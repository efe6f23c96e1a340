// ImageRegistration<T>: the base of the registrations of a source raster
// onto a target raster.
#pragma once

#include "image/pixelmatrix.h"

// Holds the addresses of the two rasters (not copies): the caller keeps
// them alive and unchanged until the registration has run. Exists for
// float, double and long double.
template <class T>
class ImageRegistration {
 public:
  ImageRegistration();
  virtual ~ImageRegistration();

  void setSource(const PixelMatrix<T>& m) { source_ = &m; }
  void setTarget(const PixelMatrix<T>& m) { target_ = &m; }

 protected:
  // Null until set.
  const PixelMatrix<T>* source() const { return source_; }
  const PixelMatrix<T>* target() const { return target_; }

 private:
  const PixelMatrix<T>* source_ = nullptr;
  const PixelMatrix<T>* target_ = nullptr;
};
