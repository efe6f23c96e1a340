// VDXSectionFrame: where a pixel of a volume plane, read from a section at
// its display size, lies on the section's own image.
#pragma once

class StackSlice;

// A stack's volume holds every section at its display size, which shrinks
// one side of an image whose pixels are not square (Slice::width() and
// height()); items and views use the pixels of the image itself. A plane
// position p (pixel centres at whole numbers) covers the image position
// (p + 0.5) s - 0.5 along that axis, with s the image's size over the
// plane's; the image pixel is that position rounded half up, kept within
// the image. At aspect ratio 1 (s = 1) the pixel is p rounded half up.
class VDXSectionFrame {
 public:
  // The section's image and a plane of `rows` x `columns` pixels (its
  // display size; both at least 1). The ProgramError of a section without
  // image source passes on.
  VDXSectionFrame(const StackSlice& section, int rows, int columns);

  // The image column of plane column x, and the image row of plane row y.
  int column(double x) const;
  int row(double y) const;

  // The width and height of one plane pixel in image pixels (1 and 1 at
  // aspect ratio 1).
  double columnScale() const { return columnScale_; }
  double rowScale() const { return rowScale_; }

 private:
  int imageColumns_;
  int imageRows_;
  double columnScale_;
  double rowScale_;
};
