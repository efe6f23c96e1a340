// InterpolationMode: how a resampling operation takes target values from
// the source raster.
#pragma once

// Stored as a plain int. Every resampling the system performs uses
// InterpolationNearest; the image resizing of whole images implements only
// that mode.
enum InterpolationMode {
  InterpolationNearest = 0,  // each target element takes one source element's value
  InterpolationLinear = 1    // bilinear between 4 elements (2-D), trilinear between 8 (3-D)
};
