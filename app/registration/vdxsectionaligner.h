// VDXSectionAligner: the automatic registration of a section onto its
// predecessor from the principal axes of their images.
#pragma once

#include <string>
#include <vector>

#include "image/pixelmatrix.h"
#include "stack/registration.h"

class StackSlice;

// Images are taken as Slice::load gives them (brought to square pixels),
// made 8-bit grey and read as double rasters. The principal-axes
// registration of the section's raster (source) onto its predecessor's
// (target) turns about the source's image centre; the registration stored
// for a section moves its centre from the predecessor's centre, so the
// translation is taken from centre to centre (the same when both images
// have one size) and then scaled per axis from loaded pixels to the
// section's image-source pixels, and truncated toward zero. The angle is
// atan2(R[0][1], R[0][0]) in degrees, in (-180, 180].
//
// Errors are ValueErrors whose text is meant for the user: sections of
// unequal pixel size ("Automatic registration requires both slices to have
// the same pixel size (<predecessor> → <section>)."), an image that cannot
// be read ("Cannot load image of slice <name>: <error>"), an all-black
// image (the registration's own text) and a result that is not finite or
// beyond the range of a shift ("Automatic registration gave no usable
// result.").
class VDXSectionAligner {
 public:
  // The raster of a section's image as the registration reads it.
  static PixelMatrix<double> raster(const StackSlice& slice);
  // Whether both sections have one pixel width and height.
  static bool equalPixelSizes(const StackSlice& slice, const StackSlice& previous);
  // The ValueError above unless they have.
  static void requireEqualPixelSizes(const StackSlice& slice, const StackSlice& previous);
  // A pair as the texts name it, "<predecessor> → <section>".
  static std::string pairName(const StackSlice& slice, const StackSlice& previous);
  // The text of that ValueError for one or more pairs of sections of
  // unequal pixel size: "... (s05 → s06, s06 → s07).".
  static std::string unequalPixelSizesText(const std::vector<std::string>& pairs);
  // The registration of `slice` (raster `source`) onto `previous` (raster
  // `target`).
  static Registration align(const StackSlice& slice, const PixelMatrix<double>& source,
                            const PixelMatrix<double>& target);
};
