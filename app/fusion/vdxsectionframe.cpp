// Plane pixels on their section's image.
#include "app/fusion/vdxsectionframe.h"

#include <algorithm>

#include "numeric/maths.h"
#include "stack/stackslice.h"

namespace {

// The image pixel under plane position p along one axis.
int imagePixel(double p, double scale, int imageSize) {
  // With scale 2, plane position 3 maps to (3.5) x 2 - 0.5 = 6.5, which rounds to image pixel 7.
  const double position = scale == 1.0 ? p : (p + 0.5) * scale - 0.5;
  // std::max(0, ...) keeps the clamp range valid for an empty image.
  return std::clamp(Maths::fround(position), 0, std::max(0, imageSize - 1));
}

}  // namespace

// std::max(1, ...) keeps a zero-sized plane from dividing by zero; 1024 image columns over 512
// plane columns give a column scale of 2.
VDXSectionFrame::VDXSectionFrame(const StackSlice& section, int rows, int columns)
    : imageColumns_(section.getImageSource().getSize2()),
      imageRows_(section.getImageSource().getSize1()),
      columnScale_(static_cast<double>(imageColumns_) / std::max(1, columns)),
      rowScale_(static_cast<double>(imageRows_) / std::max(1, rows)) {}

int VDXSectionFrame::column(double x) const { return imagePixel(x, columnScale_, imageColumns_); }

int VDXSectionFrame::row(double y) const { return imagePixel(y, rowScale_, imageRows_); }
