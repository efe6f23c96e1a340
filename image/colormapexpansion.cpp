// Expanding indexed images into grey or colour images.
#include "image/colormapexpansion.h"

#include "foundation/sizeerror.h"
#include "image/deptherror.h"
#include "image/indexedcolours.h"

ColormapExpansion::~ColormapExpansion() = default;

// Checks the target depth before looking at the source, so an invalid depth throws even for a
// plain image. At depth 8 only a grey colormap expands, because keeping just the red byte would
// lose the colours of any other map.
bool ColormapExpansion::expands(const Image& source, const char* where) const {
  if (targetDepth_ != 8 && targetDepth_ != 24 && targetDepth_ != 32)
    throwError<DepthError>(where, "Invalid depth value");
  if (!source.isIndexed()) return false;
  return targetDepth_ != 8 || source.getColormap()->isGrayscale();
}

void ColormapExpansion::apply(Image& image) const {
  if (!expands(image, "void ColormapExpansion::apply(Image&) const")) return;
  // Builds the expansion in a separate image and swaps it in only after expand returns, so a throw
  // leaves the caller's image as it was.
  Image expanded(image.getWidth(), image.getHeight(), static_cast<int>(targetDepth_));
  expand(expanded, image);
  image.swap(expanded);
}

void ColormapExpansion::apply(Image& destination, const Image& source) const {
  if (!expands(source, "void ColormapExpansion::apply(Image&, const Image&) const")) return;
  // Takes the in-place path when both are the same image: init on the destination would otherwise
  // reallocate the source's pixels before they are read.
  if (&destination == &source) {
    apply(destination);
    return;
  }
  destination.init(source.getWidth(), source.getHeight(), static_cast<int>(targetDepth_));
  // A destination of the expanded size and depth keeps its header through
  // init; it must not keep a colormap over expanded pixels.
  detail::setExactColormap(destination, nullptr);
  expand(destination, source);
}

void ColormapExpansion::expand(Image& destination, const Image& source) const {
  if (!source.isIndexed() || destination.getWidth() != source.getWidth() ||
      destination.getHeight() != source.getHeight() ||
      destination.getDepth() != static_cast<int>(targetDepth_) || destination.getData() == nullptr)
    throwError<SizeError>("void ColormapExpansion::expand(Image&, const Image&) const",
                          "Destination does not fit the expansion");
  const detail::ColourTables colours(*source.getColormap());
  const unsigned char* in = source.getData();
  // An indexed source is 8 bits deep, so its data length is also its pixel count.
  const int count = source.dataLength();
  unsigned char* out = destination.getData();
  switch (targetDepth_) {
    case 8:
      for (int i = 0; i < count; ++i) out[i] = colours.red()[in[i]];
      break;
    case 24:
    case 32: {
      // Bytes written per pixel, 3 or 4. At 32 bits each pixel gets red, green, blue and a zero
      // fourth byte, so 10 pixels fill 40 bytes.
      const int step = static_cast<int>(targetDepth_) / 8;
      for (int i = 0; i < count; ++i, out += step) {
        out[0] = colours.red()[in[i]];
        out[1] = colours.green()[in[i]];
        out[2] = colours.blue()[in[i]];
        if (step == 4) out[3] = 0;
      }
      break;
    }
    default:
      break;
  }
}
