// What both section editors' snake tools share: the settings dialog, the
// image a snake runs on, and the scaling of contours between the image
// and its reduced copy.
//
// Internal to app/.
#pragma once

#include "geometry/curve.h"
#include "geometry/vertices.h"
#include "image/pixelmatrix.h"

class Model;
class StackSlice;
class VDXSnakeConfig;

namespace detail {

// The values a model without stored settings starts from.
struct SnakeDefaults {
  float alpha;
  float gradThreshold;
  float regMax;
};

// Offers the model's stored settings (or the defaults, the scale left as
// it is) in the "Snake parameters" dialog; accepted, the settings get
// search distance 50 and reg. min half reg. max. False when the dialog is
// rejected. The model is not touched once the dialog is open: another
// window may delete it meanwhile, so the caller stores the settings in it
// once it knows the model still stands.
bool askSnakeConfig(const Model& model, VDXSnakeConfig& config, const SnakeDefaults& defaults);

// The scale of the settings, at least 1.
unsigned int snakeScale(const VDXSnakeConfig& config);

// The section's image as read from its image source (the frame in which
// contours are drawn), reduced by the scale (nearest neighbour) and taken
// as grey: a colour image by its only channel, or converted to grey.
// SizeError when the reduced image would have no row or no column.
PixelMatrix<float> snakeImage(const StackSlice& slice, unsigned int scale);

// The vertices divided by the scale, as a closed contour.
Curve<float> reducedContour(const Vertices<int>& vertices, unsigned int scale);

// Every `stride`-th vertex of the contour (0, stride, 2 stride, ...)
// multiplied by the scale and rounded half up.
Vertices<int> fullScaleVertices(const Curve<float>& contour, unsigned int scale, int stride);

}  // namespace detail
