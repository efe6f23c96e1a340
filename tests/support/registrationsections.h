// Synthetic sections for the registration tests and benchmarks: an
// elongated, asymmetric shape (a tilted ellipse with a disc on one side)
// drawn in physical units on 8-bit images, turned and shifted from one
// section to the next.
#pragma once

#include <cmath>
#include <string>

#include "image/image.h"
#include "image/imagesourcefile.h"
#include "image/imagewriter.h"
#include "stack/registration.h"

// A turn of `degrees` (clockwise on the screen) about the image centre,
// then a shift of (dx, dy) image pixels.
struct SectionMotion {
  double degrees = 0.0;
  double dx = 0.0;
  double dy = 0.0;
};

// The registration that brings a section moved by `m` back onto the
// unmoved one, as exact reals: angle -degrees, shift -R(-degrees) d, with
// d = (dx pw, dy ph) in physical units and the result in image pixels.
struct ExpectedRegistration {
  double degrees;
  double horShift;
  double verShift;
};

inline ExpectedRegistration registrationUndoing(const SectionMotion& m, double pw, double ph) {
  const double a = -m.degrees * 3.14159265358979323846 / 180.0;
  const double x = m.dx * pw;
  const double y = m.dy * ph;
  return {-m.degrees, -(x * std::cos(a) - y * std::sin(a)) / pw,
          -(x * std::sin(a) + y * std::cos(a)) / ph};
}

// Grey level 200 inside the shape, 0 outside, at the physical offset (u,
// v) from the image centre: an ellipse of half-axes 60 and 20 tilted by 20
// degrees, and a disc of radius 14 beside its long axis.
inline bool insideSectionShape(double u, double v) {
  const double c = 0.9396926207859084;  // cos 20 degrees
  const double s = 0.3420201433256687;
  const double a = c * u + s * v;
  const double b = -s * u + c * v;
  if ((a / 60.0) * (a / 60.0) + (b / 20.0) * (b / 20.0) <= 1.0) return true;
  return (a - 40.0) * (a - 40.0) + (b - 16.0) * (b - 16.0) <= 14.0 * 14.0;
}

// Writes the shape moved by `m` on a width x height image of pw x ph pixels
// to `path` (each pixel the mean of samples x samples points) and returns a
// source on it.
inline ImageSourceFile writeShapeSection(const std::string& path, int width, int height, double pw,
                                         double ph, const SectionMotion& m, int samples = 2) {
  Image image(width, height, 8);
  const double a = -m.degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double cx = 0.5 * width * pw;
  const double cy = 0.5 * height * ph;
  unsigned char* const* rows = image.getPixels();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int inside = 0;
      for (int j = 0; j < samples; ++j)
        for (int i = 0; i < samples; ++i) {
          // The unmoved point that lands here: turned back about the centre
          // after taking the shift off.
          const double qx = (x + (i + 0.5) / samples - m.dx) * pw - cx;
          const double qy = (y + (j + 0.5) / samples - m.dy) * ph - cy;
          if (insideSectionShape(c * qx - s * qy, s * qx + c * qy)) ++inside;
        }
      rows[y][x] = static_cast<unsigned char>(200 * inside / (samples * samples));
    }
  ImageWriter().write(image, path, true);
  ImageSourceFile source;
  source.setFilename(path);
  return source;
}
