// What the snake tools share.
#include "app/tools/vdxsnakesupport.h"

#include <algorithm>

#include "app/core/vdxprompter.h"
#include "app/widgets/vdxsnakeconfig.h"
#include "app/widgets/vdxsnakeconfigdialog.h"
#include "foundation/sizeerror.h"
#include "image/image.h"
#include "image/imagereader.h"
#include "numeric/maths.h"
#include "processing/resizexform.h"
#include "stack/model.h"
#include "stack/stackslice.h"

namespace {

// A greyscale image is read by its red channel. An image using only one colour channel is read by
// that channel. Any other image is converted in place to 8-bit grey first.
ImageChannel snakeGreyChannel(Image& image) {
  if (image.isGrayscale()) return ChannelRed;
  if (image.isRedOnly()) return ChannelRed;
  if (image.isGreenOnly()) return ChannelGreen;
  if (image.isBlueOnly()) return ChannelBlue;
  image.make8bitsGrayscale();
  return ChannelRed;
}

}  // namespace

namespace detail {

// Stored settings replace the whole config. Without them, only the three defaults are set and
// every other value, the scale among them, stays as the caller left it. After acceptance the
// dialog's distance and reg. min are overridden: reg. max 2.5 gives reg. min 1.25.
bool askSnakeConfig(const Model& model, VDXSnakeConfig& config, const SnakeDefaults& defaults) {
  if (model.hasSnakeConfig()) {
    config = VDXSnakeConfig(*model.getSnakeConfig());
  } else {
    config.setAlpha(defaults.alpha);
    config.setGradThreshold(defaults.gradThreshold);
    config.setRegMax(defaults.regMax);
  }
  VDXSnakeConfigDialog dialog;
  dialog.setConfig(config);
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return false;
  config = dialog.getConfig();
  config.setDistance(50);
  config.setRegMin(config.getRegMax() * 0.5f);
  return true;
}

// A scale of 0 counts as 1.
unsigned int snakeScale(const VDXSnakeConfig& config) { return std::max(config.getScale(), 1u); }

// The reduced size rounds down: 1001 by 600 pixels at scale 4 gives 250 by 150. The size is
// checked before any resize. Aspect-friendliness is off, so the resize yields exactly that size.
PixelMatrix<float> snakeImage(const StackSlice& slice, unsigned int scale) {
  Image image;
  ImageReader().read(image, slice.getImageSource());
  const int width = image.getWidth() / static_cast<int>(scale);
  const int height = image.getHeight() / static_cast<int>(scale);
  // A section smaller than the scale leaves the snake nothing to run on.
  if (width <= 0 || height <= 0)
    throwError<SizeError>("PixelMatrix<float> detail::snakeImage(const StackSlice&, unsigned int)",
                          "The reduced image has no pixels");
  if (scale > 1) {
    ResizeXForm reduce(InterpolationNearest);
    reduce.setAspectFriendly(false);
    reduce.setSize(width, height);
    reduce.apply(image);
  }
  const ImageChannel channel = snakeGreyChannel(image);
  PixelMatrix<float> m;
  m.convertFromImage(image, channel);
  return m;
}

// For example, vertex (101, 50) at scale 2 becomes (50.5, 25).
Curve<float> reducedContour(const Vertices<int>& vertices, unsigned int scale) {
  const float f = static_cast<float>(scale);
  Curve<float> contour(2, vertices.getSize(), 0, 0, false);
  for (int k = 0; k < vertices.getSize(); ++k) {
    contour[k][0] = static_cast<float>(vertices[k][0]) / f;
    contour[k][1] = static_cast<float>(vertices[k][1]) / f;
  }
  return contour;
}

// n is the number of vertices rounded up to whole strides: 10 vertices at stride 3 give 4, taken
// from indices 0, 3, 6 and 9. The stride must be at least 1.
Vertices<int> fullScaleVertices(const Curve<float>& contour, unsigned int scale, int stride) {
  const float f = static_cast<float>(scale);
  const int n = (contour.getSize() + stride - 1) / stride;
  Vertices<int> vertices(2, n, 0, 0);
  for (int k = 0; k < n; ++k) {
    vertices[k][0] = Maths::fround(contour[k * stride][0] * f);
    vertices[k][1] = Maths::fround(contour[k * stride][1] * f);
  }
  return vertices;
}

}  // namespace detail
