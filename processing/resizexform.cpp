// Resizing and halving of whole images.
#include "processing/resizexform.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "processing/filtersupport.h"
#include "processing/matrixresize.h"
#include "stack/nearestresize.h"

namespace {

// One output row of the 2 x 2 means of pixels of `bytes` bytes, every byte
// on its own: the channel loop of constant length lets the row vectorise.
// A class, since a compiler may refuse a function template two builds.
template <int bytes>
struct ByteHalving {
  VELDRA_WIDE_VECTORS static void row(const unsigned char* __restrict upper,
                                      const unsigned char* __restrict lower,
                                      unsigned char* __restrict out, int width) {
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < bytes; ++c) {
        const int i = 2 * bytes * x + c;
        const unsigned int sum = upper[i] + upper[i + bytes] + lower[i] + lower[i + bytes];
        out[bytes * x + c] = static_cast<unsigned char>(sum >> 2);
      }
  }
};

// The same for native-endian 16-bit samples, summed in 32 bits.
VELDRA_WIDE_VECTORS void halveSampleRow(const unsigned char* __restrict upper,
                                        const unsigned char* __restrict lower,
                                        unsigned char* __restrict out, int width) {
  const auto sample = [](const unsigned char* __restrict row, int x) {
    std::uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return static_cast<std::uint32_t>(v);
  };
  for (int x = 0; x < width; ++x) {
    const std::uint32_t sum = sample(upper, 2 * x) + sample(upper, 2 * x + 1) +
                              sample(lower, 2 * x) + sample(lower, 2 * x + 1);
    const auto mean = static_cast<std::uint16_t>(sum >> 2);
    std::memcpy(out + 2 * x, &mean, 2);
  }
}

// The 16-bit halving: each sample the 32-bit sum of its block over 4.
void halveSamples(Image& result, const Image& source) {
  const int width = source.getWidth() / 2;
  const int height = source.getHeight() / 2;
  result.init(width, height, 16);
  for (int y = 0; y < height; ++y)
    halveSampleRow(source.getPixels()[2 * y], source.getPixels()[2 * y + 1],
                   result.getPixels()[y], width);
}

}  // namespace

ResizeXForm::ResizeXForm(InterpolationMode mode) : mode_(mode) {}

ResizeXForm::~ResizeXForm() = default;

void ResizeXForm::setSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void ResizeXForm::convertSize(int& width, int& height) const {
  if (!aspectFriendly_) {
    width = width_;
    height = height_;
    return;
  }
  if (width <= 0 || height <= 0) {
    width = 0;
    height = 0;
    return;
  }
  const std::int64_t a = static_cast<std::int64_t>(height_) * width;
  const std::int64_t b = static_cast<std::int64_t>(width_) * height;
  const auto quotient = [](std::int64_t n, int d) {
    return static_cast<int>(std::lrintf(static_cast<float>(static_cast<double>(n) / d)));
  };
  if (a <= b) {
    width = quotient(a, height);
    height = height_;
  } else {
    height = quotient(b, width);
    width = width_;
  }
}

void ResizeXForm::apply(Image& result, const Image& source) const {
  int width = source.getWidth();
  int height = source.getHeight();
  convertSize(width, height);
  if (source.getWidth() == width && source.getHeight() == height) {
    result = source;
    return;
  }
  if (mode_ == InterpolationNearest) nearestResize(result, source);
}

void ResizeXForm::apply(Image& image) const {
  int width = image.getWidth();
  int height = image.getHeight();
  convertSize(width, height);
  if (image.getWidth() == width && image.getHeight() == height) return;
  // Only nearest neighbour resizes; another mode would leave an empty result
  // to swap in, so the image stays as it is.
  if (mode_ != InterpolationNearest) return;
  Image resized;
  apply(resized, image);
  image.swap(resized);
}

void ResizeXForm::nearestResize(Image& result, const Image& source) const {
  int width = source.getWidth();
  int height = source.getHeight();
  convertSize(width, height);
  ::nearestResize(result, source, width, height);
}

void ResizeXForm::halve(Image& result, const Image& source) {
  if (&result == &source) {
    const Image copy = source;
    halve(result, copy);
    return;
  }
  switch (source.getDepth()) {
    case 24:
    case 32:
      halveTrueColorImage(result, source);
      return;
    case 16:
      halveSamples(result, source);
      return;
    case 8:
      if (source.isIndexed() && !source.getColormap()->isIdentity()) {
        Image colour = source;
        colour.make24bits();
        halveTrueColorImage(result, colour);
      } else {
        halveGrayscaleImage(result, source);
      }
      return;
    default:
      return;
  }
}

void ResizeXForm::halveGrayscaleImage(Image& result, const Image& source) const {
  result.init(source.getWidth() / 2, source.getHeight() / 2, source.getDepth());
  halveBytes(result, source, nullptr);
}

void ResizeXForm::halveTrueColorImage(Image& result, const Image& source) {
  result.init(source.getWidth() / 2, source.getHeight() / 2, source.getDepth());
  // The notices are those of one MatrixResize<float> halving per channel,
  // sent through a resizer that this transform relays and can cancel, but
  // the channels are halved in one pass over the interleaved bytes, which
  // polls the resizer before each row.
  MatrixResize<float> resizer;
  resizer.addMonitor(*this);
  resizer.notifyStarted("");
  halveBytes(result, source, &resizer);
  const int channels = source.getDepth() == 32 ? 4 : 3;
  for (int c = 0; c < channels; ++c) {
    if (c > 0) resizer.notifyStarted("");
    if (resizer.isCanceled()) {
      resizer.notifyCanceled("");
    } else {
      resizer.notifyFinished("");
    }
  }
}

void ResizeXForm::halveBytes(Image& result, const Image& source, const ProgressSubject* subject) {
  const int width = result.getWidth();
  const int height = result.getHeight();
  const int bytes = source.bytesPerPixel();
  int done = 0;
  for (; done < height && (subject == nullptr || !subject->isCanceled()); ++done) {
    const unsigned char* upper = source.getPixels()[2 * done];
    const unsigned char* lower = source.getPixels()[2 * done + 1];
    unsigned char* out = result.getPixels()[done];
    switch (bytes) {
      case 1:
        ByteHalving<1>::row(upper, lower, out, width);
        break;
      case 2:
        ByteHalving<2>::row(upper, lower, out, width);
        break;
      case 3:
        ByteHalving<3>::row(upper, lower, out, width);
        break;
      case 4:
        ByteHalving<4>::row(upper, lower, out, width);
        break;
      default:
        break;
    }
  }
  // Rows a cancel leaves keep the source's pixels at their places, as a
  // canceled halving leaves its matrix.
  for (int y = done; y < height; ++y)
    std::memcpy(result.getPixels()[y], source.getPixels()[y], static_cast<std::size_t>(width) * bytes);
}
