// VDXRegistrationComposer: the grey-level superposition of a section (the
// foreground) on its predecessor (the background), as the registration
// view shows it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QSize>
#include <array>

#include "app/core/canvasmode.h"

class Image;

// Both sections are 8-bit grey images at their display size; the display
// is an 8-bit indexed image with the grey colour table. The background is
// copied with its centre on the display's centre; the foreground is turned
// about its own centre by the angle (degrees, clockwise on the screen) and
// shifted from the display's centre by the shift, and each of its pixels
// is combined with the display pixel under it through a 256 x 256 table
// indexed by background level, then foreground level. Display pixels
// outside the background are white (255) and so combine the foreground
// with white. Centres are the integer halves of a rectangle's first and
// last pixel, (w - 1) / 2.
//
// Each display pixel of the foreground's turned bounding box (plus a
// 2-pixel margin) takes the foreground pixel found by the inverse turn,
// sx = fcx + round((y - fcy) s) + round((x - fcx) c), sy = fcy +
// round((y - fcy) c) - round((x - fcx) s), each product rounded half up on
// its own: the products are tabled per column and per row, so the inner
// loop is integer only. Rows are independent and composed in parallel;
// the result does not depend on the thread count.
class VDXRegistrationComposer {
 public:
  explicit VDXRegistrationComposer(ImageTransparencyMode mode = ImageTransparencyMode::Addition);

  // Fills the table: Addition (b + f) >> 1, Subtraction |b - f|,
  // Multiplication (b f) >> 8, Minimum, Maximum.
  void setMode(ImageTransparencyMode mode);
  ImageTransparencyMode getMode() const { return mode_; }
  unsigned char combine(int background, int foreground) const {
    return map_[static_cast<std::size_t>(background) * 256 + static_cast<std::size_t>(foreground)];
  }

  // The centre of a w x h rectangle at the origin.
  static QPoint centreOf(const QSize& size) {
    return QPoint((size.width() - 1) / 2, (size.height() - 1) / 2);
  }
  // The corners top-left, top-right, bottom-right, bottom-left of a w x h
  // rectangle at the origin, each turned about its centre and rounded half
  // up.
  static QPolygon turnedCorners(const QSize& size, float degrees);

  // Composes into the display (Format_Indexed8, any size).
  void compose(QImage& display, const Image& background, const Image& foreground,
               const QPoint& shift, float degrees) const;

 private:
  ImageTransparencyMode mode_;
  std::array<unsigned char, 256 * 256> map_;
};
