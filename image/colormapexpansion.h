// ColormapExpansion: replaces an indexed 8-bit image by the colours or grey
// values its colormap stands for.
#pragma once

#include "image/imageprocessing.h"

// The target depth is 24 (red, green, blue), 32 (the same and a fourth byte
// of 0) or 8 (the red byte, for grey colormaps only). Index bytes beyond
// the colormap expand to black. The expanded image has no colormap, format
// FormatNone and the cleared calibration.
class ColormapExpansion : public ImageProcessing {
 public:
  // Target depth 24.
  ColormapExpansion() = default;
  ~ColormapExpansion() override;

  // Taken as given; a depth other than 8, 24 and 32 is refused when the
  // expansion is applied.
  void setTargetDepth(unsigned int depth) { targetDepth_ = depth; }
  unsigned int getTargetDepth() const { return targetDepth_; }

  // Expands the image in place. A plain image, and at target depth 8 an
  // image whose colormap is not grey, are left unchanged. DepthError
  // "Invalid depth value" for a target depth other than 8, 24 and 32,
  // before anything changes.
  void apply(Image& image) const override;
  // Writes the expansion of `source` into `destination`, which is left
  // unchanged when `source` would be; the same refusal first.
  void apply(Image& destination, const Image& source) const override;
  // Writes each pixel of the indexed `source` expanded into `destination`,
  // which already has the source's width and height and the target depth.
  // SizeError "Destination does not fit the expansion" otherwise, and for a
  // source that is not indexed, before anything is written.
  void expand(Image& destination, const Image& source) const;

 private:
  // Whether `source` is expanded at all; refuses an invalid target depth.
  bool expands(const Image& source, const char* where) const;

  unsigned int targetDepth_ = 24;
};
