// The box mean of images: horizontal running sums kept in a ring of rows,
// vertical running sums per column.
#include "processing/meanfilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

#include "image/imageconversion.h"
#include "processing/filtersupport.h"
#include "stack/nearestresize.h"

namespace {

// floor(x / d) for 0 <= x < 2^31 and 1 <= d < 2^31 by one multiplication:
// with s = 31 + ceil(log2 d) and m = ceil(2^s / d) (below 2^32), the error
// of x m / 2^s against x / d stays below 1 / d, so the floor is exact.
class ExactDivider {
 public:
  explicit ExactDivider(std::uint32_t d) {
    int log = 0;
    while ((std::uint64_t{1} << log) < d) ++log;
    shift_ = 31 + log;
    multiplier_ = static_cast<std::uint32_t>(((std::uint64_t{1} << shift_) + d - 1) / d);
  }

  std::uint32_t operator()(std::uint32_t x) const {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * multiplier_) >> shift_);
  }

 private:
  std::uint32_t multiplier_;
  int shift_;
};

// The image's rows as samples of one channel layout: `channels` samples of
// type S per pixel, read and written through copies (a 16-bit sample may sit
// at any byte of the buffer).
template <class S>
class SampleRows {
 public:
  SampleRows(Image& image, int channels)
      : image_(image), count_(static_cast<std::size_t>(image.getWidth()) * channels) {}

  std::size_t count() const { return count_; }
  void load(int y, S* samples) const {
    std::memcpy(samples, image_.getPixels()[y], count_ * sizeof(S));
  }
  void store(int y, const S* samples) const {
    std::memcpy(image_.getPixels()[y], samples, count_ * sizeof(S));
  }

 private:
  Image& image_;
  std::size_t count_;
};

// The horizontal pass of one row: every channel of `in` (pixels of
// `channels` samples) into `out`.
template <class S, class H>
void horizontalSums(const S* in, H* out, int width, int channels, int h) {
  const H w = static_cast<H>(2 * static_cast<std::int64_t>(h) + 1);
  const std::size_t count = static_cast<std::size_t>(width) * channels;
  if (!detail::longerThanTwice(width, h)) {
    for (std::size_t i = 0; i < count; ++i) out[i] = w * in[i];
    return;
  }
  const std::size_t border = static_cast<std::size_t>(h) * channels;
  for (std::size_t i = 0; i < border; ++i) out[i] = w * in[i];
  for (std::size_t i = count - border; i < count; ++i) out[i] = w * in[i];
  for (int c = 0; c < channels; ++c) {
    H s = 0;
    for (int x = 0; x < 2 * h; ++x) s += in[static_cast<std::size_t>(x) * channels + c];
    for (int x = h; x < width - h; ++x) {
      s += in[static_cast<std::size_t>(x + h) * channels + c];
      out[static_cast<std::size_t>(x) * channels + c] = s;
      s -= in[static_cast<std::size_t>(x - h) * channels + c];
    }
  }
}

// The box mean of every channel with horizontal sums in H and column sums
// in V, each wide enough for its largest sum. Output row y is written once
// the horizontal sums of rows up to y + h are in the ring; the ring row it
// then replaces has left every column sum.
template <class S, class H, class V>
void ringBoxMean(Image& image, int channels, int h) {
  const int width = image.getWidth();
  const int height = image.getHeight();
  const SampleRows<S> rows(image, channels);
  const std::size_t count = rows.count();
  const std::int64_t w = 2 * static_cast<std::int64_t>(h) + 1;
  const int ringRows = static_cast<int>(std::min<std::int64_t>(height, w + 1));
  std::vector<H> ring(static_cast<std::size_t>(ringRows) * count);
  std::vector<V> column(count);
  std::vector<S> samples(count);
  const auto sums = [&](int y) {
    return ring.data() + static_cast<std::size_t>(y % ringRows) * count;
  };
  const bool running = detail::longerThanTwice(height, h);
  const V area = static_cast<V>(w) * static_cast<V>(w);
  const bool fastDivide =
      area < (V{1} << 31) &&
      static_cast<std::uint64_t>(std::numeric_limits<S>::max()) * static_cast<std::uint64_t>(area) <
          (std::uint64_t{1} << 31);
  const ExactDivider byArea(fastDivide ? static_cast<std::uint32_t>(area) : 1u);
  int computed = 0;
  for (int y = 0; y < height; ++y) {
    for (; computed < height && computed <= y + static_cast<std::int64_t>(h); ++computed) {
      rows.load(computed, samples.data());
      horizontalSums(samples.data(), sums(computed), width, channels, h);
    }
    const H* current = sums(y);
    if (!running || y < h || y >= height - h) {
      for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<S>(current[i] / w);
    } else {
      if (y == h) {
        for (std::size_t i = 0; i < count; ++i) column[i] = 0;
        for (int r = 0; r < 2 * h; ++r) {
          const H* add = sums(r);
          for (std::size_t i = 0; i < count; ++i) column[i] += add[i];
        }
      }
      const H* entering = sums(y + h);
      const H* leaving = sums(y - h);
      V* c = column.data();
      if (fastDivide) {
        for (std::size_t i = 0; i < count; ++i) {
          c[i] += entering[i];
          samples[i] = static_cast<S>(byArea(static_cast<std::uint32_t>(c[i])));
          c[i] -= leaving[i];
        }
      } else {
        for (std::size_t i = 0; i < count; ++i) {
          c[i] += entering[i];
          samples[i] = static_cast<S>(c[i] / area);
          c[i] -= leaving[i];
        }
      }
    }
    rows.store(y, samples.data());
  }
}

// The ring box mean of byte samples for windows small enough that every
// sum fits 16 bits ((2h + 1)^2 255 < 2^16, so h <= 7, a template argument
// so that the divisions are by constants): horizontal sums added up
// directly across the row (2h + 1 terms, in 16-bit lanes, no running
// dependency), column sums and quotients in 16-bit lanes too. The same
// exact integers as the running sums, so the same bytes.
template <int h>
void smallBoxMean(Image& image, int channels) {
  const int width = image.getWidth();
  const int height = image.getHeight();
  const int count = width * channels;
  constexpr int w = 2 * h + 1;
  constexpr std::uint16_t area = w * w;
  const int ringRows = std::min(height, w + 1);
  std::vector<std::uint16_t> ring(static_cast<std::size_t>(ringRows) * count);
  std::vector<std::uint16_t> column(static_cast<std::size_t>(count));
  const auto sums = [&](int y) {
    return ring.data() + static_cast<std::size_t>(y % ringRows) * count;
  };
  const bool runningX = detail::longerThanTwice(width, h);
  const bool runningY = detail::longerThanTwice(height, h);
  const int border = runningX ? h * channels : count;
  const auto horizontal = [&](const std::uint8_t* __restrict in, std::uint16_t* __restrict out) {
    const std::uint16_t scale = static_cast<std::uint16_t>(w);
    for (int i = 0; i < border; ++i) out[i] = static_cast<std::uint16_t>(scale * in[i]);
    for (int i = std::max(border, count - border); i < count; ++i)
      out[i] = static_cast<std::uint16_t>(scale * in[i]);
    for (int i = border; i < count - border; ++i) out[i] = in[i - border];
    for (int t = -h + 1; t <= h; ++t) {
      const std::uint8_t* shifted = in + t * channels;
      for (int i = border; i < count - border; ++i)
        out[i] = static_cast<std::uint16_t>(out[i] + shifted[i]);
    }
  };
  int computed = 0;
  for (int y = 0; y < height; ++y) {
    for (; computed < height && computed <= y + h; ++computed)
      horizontal(image.getPixels()[computed], sums(computed));
    std::uint8_t* __restrict out = image.getPixels()[y];
    const std::uint16_t* __restrict current = sums(y);
    if (!runningY || y < h || y >= height - h) {
      for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(current[i] / w);
      continue;
    }
    std::uint16_t* __restrict c = column.data();
    if (y == h) {
      std::fill(column.begin(), column.end(), std::uint16_t{0});
      for (int r = 0; r < 2 * h; ++r) {
        const std::uint16_t* add = sums(r);
        for (int i = 0; i < count; ++i) c[i] = static_cast<std::uint16_t>(c[i] + add[i]);
      }
    }
    const std::uint16_t* __restrict entering = sums(y + h);
    const std::uint16_t* __restrict leaving = sums(y - h);
    for (int i = 0; i < count; ++i) {
      const auto total = static_cast<std::uint16_t>(c[i] + entering[i]);
      out[i] = static_cast<std::uint8_t>(total / area);
      c[i] = static_cast<std::uint16_t>(total - leaving[i]);
    }
  }
}

// The ring box mean with the narrowest exact sums: the horizontal sums
// stay in 32 bits while (2h + 1) times the largest sample fits, the column
// sums while (2h + 1)^2 times it does.
template <class S>
void boxMean(Image& image, int channels, int h) {
  const std::uint64_t largest = std::numeric_limits<S>::max();
  const std::uint64_t w = 2 * static_cast<std::uint64_t>(h) + 1;
  const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
  if (w * largest > limit) {
    ringBoxMean<S, std::uint64_t, std::uint64_t>(image, channels, h);
  } else if (w * w * largest > limit) {
    ringBoxMean<S, std::uint32_t, std::uint64_t>(image, channels, h);
  } else {
    ringBoxMean<S, std::uint32_t, std::uint32_t>(image, channels, h);
  }
}

// Byte samples: the 16-bit form while it holds every sum.
void byteBoxMean(Image& image, int channels, int h) {
  switch (h) {
    case 1:
      return smallBoxMean<1>(image, channels);
    case 2:
      return smallBoxMean<2>(image, channels);
    case 3:
      return smallBoxMean<3>(image, channels);
    case 4:
      return smallBoxMean<4>(image, channels);
    case 5:
      return smallBoxMean<5>(image, channels);
    case 6:
      return smallBoxMean<6>(image, channels);
    case 7:
      return smallBoxMean<7>(image, channels);
    default:
      return boxMean<std::uint8_t>(image, channels, h);
  }
}

// The column sums of rows first .. last (all samples of each row, whole-row
// loops that vectorise); the rows are read where they lie. A class, since
// a compiler may refuse a function template two builds.
template <class S, class V>
struct ColumnSums {
  VELDRA_WIDE_VECTORS static void of(const unsigned char* const* rows, int first, int last,
                                     V* __restrict sums, std::size_t count) {
    const unsigned char* __restrict top = rows[first];
    for (std::size_t i = 0; i < count; ++i) sums[i] = sample(top, i);
    for (int r = first + 1; r <= last; ++r) {
      const unsigned char* __restrict row = rows[r];
      for (std::size_t i = 0; i < count; ++i) sums[i] = static_cast<V>(sums[i] + sample(row, i));
    }
  }

  static V sample(const unsigned char* __restrict row, std::size_t i) {
    S v;
    std::memcpy(&v, row + i * sizeof(S), sizeof(S));
    return static_cast<V>(v);
  }
};

// The box mean of the two passes at the pixels of `rows` x `columns` only,
// into `result`. A kept pixel's horizontal sums over the rows of its box
// add up to the sum of the column sums of those rows over its columns (or
// 2h + 1 times its own column sum within h of the left or right edge), so
// the integers, and the quotients, are those of the two passes. V holds a
// column sum of 2h + 1 samples.
template <class S, class V>
void sampledBoxMean(const Image& image, Image& result, int channels, int h,
                    const std::vector<int>& columns, const std::vector<int>& rows) {
  const int width = image.getWidth();
  const int height = image.getHeight();
  const std::size_t count = static_cast<std::size_t>(width) * channels;
  const std::uint64_t w = 2 * static_cast<std::uint64_t>(h) + 1;
  const std::uint64_t area = w * w;
  const std::uint64_t largest = std::numeric_limits<S>::max();
  // Every sum below 2^31 (area times the largest sample) divides by
  // multiplication.
  const bool fastDivide = area < (std::uint64_t{1} << 31) && largest * area < (std::uint64_t{1} << 31);
  const ExactDivider byWidth(fastDivide ? static_cast<std::uint32_t>(w) : 1u);
  const ExactDivider byArea(fastDivide ? static_cast<std::uint32_t>(area) : 1u);
  const auto divide = [&](std::uint64_t sum, bool box) -> std::uint64_t {
    if (fastDivide)
      return box ? byArea(static_cast<std::uint32_t>(sum)) : byWidth(static_cast<std::uint32_t>(sum));
    return sum / (box ? area : w);
  };
  const bool runningX = detail::longerThanTwice(width, h);
  const bool runningY = detail::longerThanTwice(height, h);
  std::vector<V> sums(count);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const int row = rows[y];
    const bool boxY = runningY && row >= h && row < height - h;
    ColumnSums<S, V>::of(image.getPixels(), boxY ? row - h : row, boxY ? row + h : row,
                         sums.data(), count);
    unsigned char* const out = result.getPixels()[y];
    for (std::size_t x = 0; x < columns.size(); ++x) {
      const int column = columns[x];
      const bool boxX = runningX && column >= h && column < width - h;
      for (int c = 0; c < channels; ++c) {
        std::uint64_t sum = 0;
        if (boxX) {
          const V* s = sums.data() + static_cast<std::size_t>(column - h) * channels + c;
          for (std::uint64_t t = 0; t < w; ++t) sum += s[t * channels];
        } else {
          sum = w * sums[static_cast<std::size_t>(column) * channels + c];
        }
        const auto mean = static_cast<S>(divide(sum, boxY));
        std::memcpy(out + (x * channels + c) * sizeof(S), &mean, sizeof(S));
      }
    }
  }
}

// The sampled box mean with the narrowest column sums that hold 2h + 1
// samples.
template <class S>
void sampledBoxMean(const Image& image, Image& result, int channels, int h) {
  const std::vector<int> columns = nearestColumns(image.getWidth(), result.getWidth());
  const std::vector<int> rows = nearestRows(image.getHeight(), result.getHeight());
  const std::uint64_t w = 2 * static_cast<std::uint64_t>(h) + 1;
  const std::uint64_t largest = std::numeric_limits<S>::max();
  if (w * largest <= std::numeric_limits<std::uint16_t>::max()) {
    sampledBoxMean<S, std::uint16_t>(image, result, channels, h, columns, rows);
  } else if (w * largest <= std::numeric_limits<std::uint32_t>::max()) {
    sampledBoxMean<S, std::uint32_t>(image, result, channels, h, columns, rows);
  } else {
    sampledBoxMean<S, std::uint64_t>(image, result, channels, h, columns, rows);
  }
}

}  // namespace

MeanFilter::MeanFilter() { setHalfSize(1); }

MeanFilter::~MeanFilter() = default;

void MeanFilter::apply(Image& image) const {
  if (getHalfSize() < 1) return;
  removeColormap(image);
  switch (image.getDepth()) {
    case 8:
      if (optimization_) {
        optMeanFilter8(image);
      } else {
        meanFilter8(image);
      }
      return;
    case 16:
      meanFilter16(image);
      return;
    case 24:
      meanFilter24(image);
      return;
    case 32:
      meanFilter32(image);
      return;
    default:
      std::cerr << "MeanFilter::apply(): cannot filter this type of image." << std::endl;
      std::cerr << "MeanFilter::apply(): [ image depth = " << image.getDepth() << ", "
                << (image.isIndexed() ? "" : "non-") << "indexed image ]" << std::endl;
  }
}

void MeanFilter::removeColormap(Image& image) {
  if (!image.isIndexed()) return;
  if (image.isGrayscale()) {
    ImageConversion toGrey;
    toGrey.grayscale = true;
    toGrey.indexed = false;
    toGrey.depth = 8;
    toGrey.apply(image);
  } else {
    image.make24bits();
  }
}

void MeanFilter::applyAndResize(Image& image, int width, int height) const {
  const int h = getHalfSize();
  const int sourceWidth = image.getWidth();
  const int sourceHeight = image.getHeight();
  // What the kernel does not cover takes the two steps themselves: no
  // filtering, a refused size or image, a resize that keeps every pixel.
  const bool sampled = h >= 1 && sourceWidth > 0 && sourceHeight > 0 && width >= 0 &&
                       height >= 0 && (width != sourceWidth || height != sourceHeight);
  if (sampled) {
    removeColormap(image);
    const int depth = image.getDepth();
    if (depth == 8 || depth == 16 || depth == 24 || depth == 32) {
      Image resized(width, height, depth);
      if (depth == 16) {
        sampledBoxMean<std::uint16_t>(image, resized, 1, h);
      } else {
        sampledBoxMean<std::uint8_t>(image, resized, image.bytesPerPixel(), h);
      }
      image = std::move(resized);
      return;
    }
  }
  apply(image);
  nearestResizeInPlace(image, width, height);
}

void MeanFilter::apply(Image& out, const Image& in) const {
  out = in;
  apply(out);
}

// The horizontal sums of the whole image, one block of width sums per row,
// then the columns: the layout of the plain path, in the same integers.
void MeanFilter::meanFilter8(Image& image) const {
  const int h = getHalfSize();
  const int width = image.getWidth();
  const int height = image.getHeight();
  const std::uint64_t w = 2 * static_cast<std::uint64_t>(h) + 1;
  std::vector<std::vector<std::uint64_t>> table(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    table[static_cast<std::size_t>(y)].resize(static_cast<std::size_t>(width));
    horizontalSums(image.getPixels()[y], table[static_cast<std::size_t>(y)].data(), width, 1, h);
  }
  unsigned char* const* pixels = image.getPixels();
  for (int x = 0; x < width; ++x) {
    const auto sum = [&](int y) {
      return table[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    };
    const auto mean = [&](int y, std::uint64_t divisor) {
      pixels[y][x] = static_cast<unsigned char>(sum(y) / divisor);
    };
    if (!detail::longerThanTwice(height, h)) {
      for (int y = 0; y < height; ++y) mean(y, w);
      continue;
    }
    std::uint64_t s = 0;
    for (int y = 0; y < 2 * h; ++y) s += sum(y);
    for (int y = 0; y < h; ++y) mean(y, w);
    for (int y = h; y < height - h; ++y) {
      s += sum(y + h);
      pixels[y][x] = static_cast<unsigned char>(s / (w * w));
      s -= sum(y - h);
    }
    for (int y = height - h; y < height; ++y) mean(y, w);
  }
}

void MeanFilter::optMeanFilter8(Image& image) const { byteBoxMean(image, 1, getHalfSize()); }

void MeanFilter::meanFilter16(Image& image) const {
  boxMean<std::uint16_t>(image, 1, getHalfSize());
}

void MeanFilter::meanFilter24(Image& image) const { byteBoxMean(image, 3, getHalfSize()); }

void MeanFilter::meanFilter32(Image& image) const { byteBoxMean(image, 4, getHalfSize()); }
