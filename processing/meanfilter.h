// MeanFilter: the box mean of an Image, channel by channel, for the image
// server's reductions and the registration canvas.
#pragma once

#include "image/imageprocessing.h"
#include "image/neighbourhoodfilter.h"

// Replaces every pixel, in place, by the truncated integer mean of the
// (2h + 1) x (2h + 1) box around it, each channel on its own: the byte of an
// 8-bit image, the native-endian sample of a 16-bit one, each of the 3 (4)
// bytes of a 24-bit (32-bit) pixel, the fourth byte included. h comes from
// NeighbourhoodFilter (1 by default); h < 1 leaves the image untouched.
//
// Border rule, in two passes. Horizontally a row longer than 2h gets, for
// h <= x < width - h, the running sum of its 2h + 1 values; the first and
// last h pixels (every pixel of a row of at most 2h) get their own value
// times 2h + 1. Vertically the same along each column over those sums, and
// the result is divided (truncating) by (2h + 1)^2 in the running part and by
// 2h + 1 elsewhere. So an interior pixel gets the mean of its box, a pixel
// within h of the left or right edge only (not of the top or bottom) the
// mean of its column of 2h + 1, one within h of the top or bottom edge only
// the mean of its row of 2h + 1, and one near both keeps its value; a
// constant image stays constant. Sums are exact integers (no wrap).
//
// An indexed image is converted first: to plain 8-bit grey when its
// colormap is grey, else to 24-bit colour. Another depth (an empty image
// included) writes the two lines "MeanFilter::apply(): cannot filter this
// type of image." and "MeanFilter::apply(): [ image depth = <d>, non-indexed
// image ]" ("indexed image" for an indexed one) to standard error and leaves
// the image unchanged; nothing is thrown.
//
// The default 8-bit path (optimisation on), like every other depth, keeps
// only a ring of 2h + 2 rows of horizontal sums and one row of column sums,
// O(h width) memory, and costs O(1) per sample whatever h is; with the
// optimisation off, meanFilter8 keeps the horizontal sums of the whole
// image, one block per row, and gives the same bytes. apply is const and
// keeps nothing between calls, so one object may serve one thread while
// others use their own.
class MeanFilter : public NeighbourhoodFilter, public ImageProcessing {
 public:
  // Half size 1, optimisation on.
  MeanFilter();
  ~MeanFilter() override;

  void setOptimization(bool on) { optimization_ = on; }
  bool getOptimization() const { return optimization_; }

  void apply(Image& image) const override;
  // `out` becomes a deep copy of `in`, then filtered in place.
  void apply(Image& out, const Image& in) const override;

  // apply(image) followed by nearestResizeInPlace(image, width, height)
  // (stack/), with the same result and the same failures, but the means
  // are computed only at the pixels the resize keeps, straight from the
  // image's rows. It costs height (2h + 1) rows of sums: about one pass
  // over the image when the boxes about tile it, as when the image server
  // reduces a section to its thumbnail (h near half the step), more than
  // the two steps when many kept rows share their boxes.
  void applyAndResize(Image& image, int width, int height) const;

  // The workers of apply, by depth, for an image of that depth.
  void meanFilter8(Image& image) const;
  void optMeanFilter8(Image& image) const;
  void meanFilter16(Image& image) const;
  void meanFilter24(Image& image) const;
  void meanFilter32(Image& image) const;

 private:
  // An indexed image becomes 8-bit grey or 24-bit colour, as apply says.
  static void removeColormap(Image& image);

  bool optimization_ = true;
};
