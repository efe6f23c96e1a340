// Nearest-neighbour resizing of section images. A slice fits its image to
// its display size with it, and the image resize operation of the
// processing layer delegates to it, so that both give the same pixels.
#pragma once

#include <vector>

#include "image/image.h"

// result becomes source resized to width x height pixels of source's depth
// (8, 16, 24 or 32 bits; an indexed source's colormap comes along, and the
// result has a fresh header otherwise). Result column x takes source column
// floor(sw x / width), the quotient rounded to single precision, and result
// row y source row floor(sh y / height), in double precision (sw and sh the
// source's sizes): each result pixel copies the source pixel whose cell
// holds its cell's left or upper edge, so 4 columns shrink to columns 0 and
// 2, 3 to 0 and 1, and 2 grow to 0, 0, 1, 1. Pixels are copied whole (16-bit
// samples as their two bytes). result may be source.
// A target with a negative side throws SizeError "Invalid image size"; a
// source without pixels throws SizeError "Cannot resample an empty raster"
// unless the target has none either (result is then an empty image).
// Nothing changes on failure. O(width height).
void nearestResize(Image& result, const Image& source, int width, int height);

// The source column of each of `width` result columns and the source row of
// each of `height` result rows, as nearestResize takes them from a source
// of `sourceWidth` x `sourceHeight` pixels (at least 1 each): for kernels
// that compute only the pixels a resize keeps.
std::vector<int> nearestColumns(int sourceWidth, int width);
std::vector<int> nearestRows(int sourceHeight, int height);

// Resizes the image in place as above; an image already width x height is
// left untouched (header included).
void nearestResizeInPlace(Image& image, int width, int height);
