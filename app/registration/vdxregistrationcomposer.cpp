// The superposition of a section on its predecessor through a table.
#include "app/registration/vdxregistrationcomposer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "image/image.h"
#include "numeric/maths.h"
#include "processing/parallelfor.h"
#include "processing/workerthreads.h"

namespace {

constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;

// Combines background level b with foreground level f, both 0..255, and every result stays in
// 0..255. For example, Addition of 200 and 101 gives 301 >> 1 = 150, and Multiplication of 255 and
// 255 gives 65025 >> 8 = 254. A mode value outside the listed cases falls through to Addition.
int level(ImageTransparencyMode mode, int b, int f) {
  switch (mode) {
    case ImageTransparencyMode::Addition:
      return (b + f) >> 1;
    case ImageTransparencyMode::Subtraction:
      return std::abs(b - f);
    case ImageTransparencyMode::Multiplication:
      return (b * f) >> 8;
    case ImageTransparencyMode::Minimum:
      return std::min(b, f);
    case ImageTransparencyMode::Maximum:
      return std::max(b, f);
  }
  return (b + f) >> 1;
}

// Copies the background with its top-left pixel at offset, clipping columns to [first, last) and
// rows so that both images stay in range. For example, a 10-wide background in a 6-wide display at
// offset x = -2 gives first 2 and last 8, so background columns 2..7 fill display columns 0..5.
void copyCentred(QImage& display, const Image& background, const QPoint& offset) {
  const int width = background.getWidth();
  const int first = std::max(0, -offset.x());
  const int last = std::min(width, display.width() - offset.x());
  if (first >= last) return;
  const unsigned char* const* rows = background.getPixels();
  for (int y = std::max(0, -offset.y());
       y < std::min(background.getHeight(), display.height() - offset.y()); ++y)
    std::copy(rows[y] + first, rows[y] + last, display.scanLine(y + offset.y()) + first + offset.x());
}

}  // namespace

// mode_ is set again by setMode, which also fills the table before compose or combine can read it.
VDXRegistrationComposer::VDXRegistrationComposer(ImageTransparencyMode mode) : mode_(mode) {
  setMode(mode);
}

void VDXRegistrationComposer::setMode(ImageTransparencyMode mode) {
  mode_ = mode;
  // Row b holds every foreground level f, matching the lookup map[background * 256 + foreground]
  // in compose and combine.
  for (int b = 0; b < 256; ++b)
    for (int f = 0; f < 256; ++f)
      map_[static_cast<std::size_t>(b) * 256 + static_cast<std::size_t>(f)] =
          static_cast<unsigned char>(level(mode, b, f));
}

// Uses the rotation x' = dx c - dy s, y' = dx s + dy c about the integer centre; with y pointing
// down, a positive angle turns clockwise. For a 5 x 3 size at 90 degrees, the centre is (2, 1),
// and corner (4, 0) has dx 2, dy -1 and lands at (3, 3).
QPolygon VDXRegistrationComposer::turnedCorners(const QSize& size, float degrees) {
  const QPoint centre = centreOf(size);
  const double radians = degrees * degreesToRadians;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const int right = size.width() - 1;
  const int bottom = size.height() - 1;
  QPolygon corners;
  for (const QPoint& corner : {QPoint(0, 0), QPoint(right, 0), QPoint(right, bottom), QPoint(0, bottom)}) {
    const int dx = corner.x() - centre.x();
    const int dy = corner.y() - centre.y();
    corners << QPoint(centre.x() + Maths::fround(dx * c - dy * s),
                      centre.y() + Maths::fround(dx * s + dy * c));
  }
  return corners;
}

void VDXRegistrationComposer::compose(QImage& display, const Image& background,
                                      const Image& foreground, const QPoint& shift,
                                      float degrees) const {
  // White goes in first, so foreground pixels outside the background combine with 255.
  display.fill(255);
  const QPoint centre((display.width() - 1) / 2, (display.height() - 1) / 2);
  const QSize backgroundSize(background.getWidth(), background.getHeight());
  // The display centre minus the background centre is where the background's top-left pixel goes,
  // so both centres fall on the same display pixel.
  copyCentred(display, background, centre - centreOf(backgroundSize));

  const QSize foregroundSize(foreground.getWidth(), foreground.getHeight());
  const QPoint fc = centreOf(foregroundSize);
  // Maps foreground coordinates to display coordinates: foreground pixel fc lands on the display
  // centre plus shift.
  const QPoint offset = centre - fc + shift;
  const QRect box = turnedCorners(foregroundSize, degrees).boundingRect();
  // The loops cover foreground-space x0..x1 and y0..y1 inclusive. The clip keeps x + offset.x()
  // within 0..width - 1 and y + offset.y() within 0..height - 1, so no scanLine access leaves the
  // display.
  const int x0 = std::max(box.left() - 2, -offset.x());
  const int x1 = std::min(box.right() + 1, display.width() - 1 - offset.x());
  const int y0 = std::max(box.top() - 2, -offset.y());
  const int y1 = std::min(box.bottom() + 1, display.height() - 1 - offset.y());
  // No part of the turned foreground's box falls on the display.
  if (x0 > x1 || y0 > y1) return;

  const double radians = degrees * degreesToRadians;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const int columns = x1 - x0 + 1;
  // Per column: fcx + round((x - fcx) c) and round((x - fcx) s).
  std::vector<int> columnX(static_cast<std::size_t>(columns));
  std::vector<int> columnY(static_cast<std::size_t>(columns));
  // These products depend only on the column x = x0 + i, so they are computed once and read by
  // every row and every thread.
  for (int i = 0; i < columns; ++i) {
    const int dx = x0 + i - fc.x();
    columnX[static_cast<std::size_t>(i)] = fc.x() + Maths::fround(dx * c);
    columnY[static_cast<std::size_t>(i)] = Maths::fround(dx * s);
  }
  const unsigned fw = static_cast<unsigned>(foregroundSize.width());
  const unsigned fh = static_cast<unsigned>(foregroundSize.height());
  const unsigned char* const* source = foreground.getPixels();
  const unsigned char* const map = map_.data();
  // Each call composes rows y0 + first up to y0 + last - 1. Only the display is written, one scan
  // line per row; the tables and the source are only read.
  const auto composeRows = [&](int first, int last, int) {
    for (int y = y0 + first; y < y0 + last; ++y) {
      const int dy = y - fc.y();
      const int rowX = Maths::fround(dy * s);
      const int rowY = fc.y() + Maths::fround(dy * c);
      // out[i] is the display pixel over foreground column x0 + i of this row.
      unsigned char* const out = display.scanLine(y + offset.y()) + x0 + offset.x();
      for (int i = 0; i < columns; ++i) {
        // Converting to unsigned turns a negative coordinate into a huge value, so the single
        // comparison with fw or fh rejects positions off either side.
        const unsigned sx = static_cast<unsigned>(columnX[static_cast<std::size_t>(i)] + rowX);
        const unsigned sy = static_cast<unsigned>(rowY - columnY[static_cast<std::size_t>(i)]);
        // A display pixel whose inverse-turned position misses the foreground keeps the background
        // or the white put there before.
        if (sx < fw && sy < fh) out[i] = map[out[i] * 256u + source[sy][sx]];
      }
    }
  };
  detail::parallelFor(y1 - y0 + 1, 64, WorkerThreads::count(), composeRows);
}
