// The in-memory section image: storage, colour content, conversions,
// channels, pasting and printing.
#include "image/image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/colormaperror.h"
#include "image/deptherror.h"
#include "image/imagepath.h"
#include "image/imagereader.h"
#include "image/imagesize.h"
#include "image/imagewriter.h"
#include "image/indexedcolours.h"
#include "image/pixelmatrix.h"
#include "image/sixteenbitsample.h"
#include "numeric/maths.h"

using detail::sampleAt;

namespace {

// 0 marks a depth the image cannot hold; init turns it into DepthError "Invalid depth value".
int bytesPerPixelOf(int depth) {
  switch (depth) {
    case 8:
      return 1;
    case 16:
      return 2;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

Image::Image() = default;

Image::Image(int width, int height, int depth) { init(width, height, depth); }

Image::Image(const std::string& filename, const std::string& dirname) {
  readFile(filename, dirname);
}

// Delegates to the default constructor and then to copy assignment, so a copy goes through the
// same init and colormap steps.
Image::Image(const Image& other) : Image() { *this = other; }

// Swapping with a freshly constructed image leaves `other` empty.
Image::Image(Image&& other) noexcept : Image() { swap(other); }

Image::~Image() = default;

Image& Image::operator=(const Image& other) {
  if (&other == this) return *this;
  // A source without pixels empties this image too, header included.
  if (!other.data_) {
    destroy();
    return *this;
  }
  // init keeps the present buffer when width, height and depth already match, so reassigning an
  // image of the same shape does not reallocate before the bytes are copied over.
  init(other.getWidth(), other.getHeight(), other.getDepth());
  std::copy_n(other.data_.get(), dataLength(), data_.get());
  // init may have kept this image's old header, so the colormap is set exactly: copied when the
  // source is indexed, removed otherwise, so a stale colormap never lies over the new pixels.
  detail::setExactColormap(*this, other.isIndexed() ? other.getColormap() : nullptr);
  return *this;
}

Image& Image::operator=(Image&& other) noexcept {
  if (&other == this) return *this;
  // Moves `other` into a temporary and swaps with it; the old contents end up in `taken` and are
  // freed when it goes out of scope.
  Image taken(std::move(other));
  swap(taken);
  return *this;
}

void Image::init(int width, int height, int depth) {
  // Same shape with pixels present: the header (colormap, format) and the pixel bytes all stay as
  // they are. Any other shape drops everything first, so old pixels are never carried over.
  if (data_ && width == getWidth() && height == getHeight() && depth == getDepth()) return;
  destroy();
  const char* const where = "void Image::init(...)";
  const int pixelBytes = bytesPerPixelOf(depth);
  if (pixelBytes == 0) throwError<DepthError>(where, "Invalid depth value");
  // Depth is checked first, so a bad depth reports DepthError before any size check;
  // imageSizeProblem returns a message or null.
  if (const char* problem = detail::imageSizeProblem(width, height, pixelBytes))
    throwError<SizeError>(where, problem);
  header_.setWidth(width);
  header_.setHeight(height);
  header_.setDepth(depth);
  // If allocation fails, the header set just above is cleared again, so the image never claims a
  // size it has no pixels for.
  try {
    allocatePixels();
  } catch (...) {
    destroy();
    throw;
  }
}

void Image::destroy() {
  data_.reset();
  rows_.reset();
  header_.clear();
}

void Image::allocatePixels() {
  const int height = getHeight();
  const int line = bytesPerLine();
  data_.reset(new unsigned char[dataLength()]);
  rows_.reset(new unsigned char*[height]);
  // Rows are contiguous with no padding, bytesPerLine apart; the 64-bit product keeps r * line
  // from overflowing int before the pointer arithmetic.
  for (int r = 0; r < height; ++r) rows_[r] = data_.get() + static_cast<std::int64_t>(r) * line;
}

void Image::clear() {
  if (data_) std::fill_n(data_.get(), dataLength(), 0);
}

// Exchanges only the header and the two buffers, without copying pixels, which is how the
// conversions below replace an image's content.
void Image::swap(Image& other) {
  header_.swap(other.header_);
  data_.swap(other.data_);
  rows_.swap(other.rows_);
}

void Image::setHeader(const ImageHeader& header) {
  // Assigns only when the headers differ.
  if (header_ != header) header_ = header;
}

// Rows first: a 640 x 480 image gives (480, 640).
Vector<int> Image::getSize() const { return Vector<int>{getHeight(), getWidth()}; }

BoundingBox<int> Image::boundingBox() const {
  // In (x, y) order, with both corners inside the image: 640 x 480 gives (0, 0) to (639, 479).
  return BoundingBox<int>(Vector<int>{0, 0}, Vector<int>{getWidth() - 1, getHeight() - 1});
}

int Image::bytesPerPixel() const { return bytesPerPixelOf(getDepth()); }

int Image::bytesPerLine() const { return getWidth() * bytesPerPixel(); }

int Image::dataLength() const { return getHeight() * bytesPerLine(); }

// An 8-bit image without a colormap counts as plain grey, not indexed.
bool Image::isIndexed() const { return getDepth() == 8 && header_.hasColormap(); }

// Only 8-bit images are affected. n < 1 removes the colormap and makes the image plain; otherwise
// it gets an n-cell grey ramp.
void Image::setGrayscale(int n) {
  if (getDepth() != 8) return;
  if (n < 1) {
    header_.deleteColormap();
    return;
  }
  Colormap ramp(n);
  ramp.makeGrayscale();
  header_.setColormap(ramp);
}

// --- Colour content ---

ImageColorContent Image::colorContent(unsigned char r, unsigned char g, unsigned char b) const {
  // Equal channels, black included, are grey. Otherwise the one non-zero channel gives its
  // only-class: (0, 0, 5) is blue only, while (0, 3, 5) is colour because g and b are both
  // non-zero.
  if (r == g && g == b) return ContentGray;
  if (r != 0) return g != 0 || b != 0 ? ContentColor : ContentRedOnly;
  if (g != 0) return b != 0 ? ContentColor : ContentGreenOnly;
  // Reaching this line means r and g are 0 and, the channels not being equal, b is not.
  return ContentBlueOnly;
}

template <class Test>
bool Image::everyPixel(Test test) const {
  const int step = bytesPerPixel();
  const unsigned char* p = data_.get();
  const unsigned char* const end = p + dataLength();
  for (; p != end; p += step)
    if (!test(p[0], p[1], p[2])) return false;
  return true;
}

ImageColorContent Image::colorContent() const {
  if (isIndexed()) {
    const Colormap& map = *getColormap();
    if (map.isGrayscale()) return ContentGray;
    if (map.isRedOnly()) return ContentRedOnly;
    if (map.isGreenOnly()) return ContentGreenOnly;
    if (map.isBlueOnly()) return ContentBlueOnly;
    return ContentColor;
  }
  // Plain 8-bit and 16-bit images have a single sample per pixel and count as grey.
  if (getDepth() != 24 && getDepth() != 32) return ContentGray;
  if (dataLength() == 0) return ContentGray;
  const unsigned char* first = data_.get();
  // The first pixel's class is the candidate; one pixel of any other class makes the whole image
  // colour, so mixing (10, 10, 10) with (5, 0, 0) gives ContentColor.
  const ImageColorContent candidate = colorContent(first[0], first[1], first[2]);
  const bool uniform = everyPixel([&](unsigned char r, unsigned char g, unsigned char b) {
    return colorContent(r, g, b) == candidate;
  });
  return uniform ? candidate : ContentColor;
}

bool Image::isGrayscale() const {
  if (isIndexed()) return getColormap()->isGrayscale();
  // The same depth rule as colorContent: single-sample depths are grey and never red, green or
  // blue only.
  if (getDepth() != 24 && getDepth() != 32) return true;
  return everyPixel(
      [](unsigned char r, unsigned char g, unsigned char b) { return r == g && g == b; });
}

bool Image::isRedOnly() const {
  if (isIndexed()) return getColormap()->isRedOnly();
  if (getDepth() != 24 && getDepth() != 32) return false;
  return everyPixel(
      [](unsigned char, unsigned char g, unsigned char b) { return g == 0 && b == 0; });
}

bool Image::isGreenOnly() const {
  if (isIndexed()) return getColormap()->isGreenOnly();
  if (getDepth() != 24 && getDepth() != 32) return false;
  return everyPixel(
      [](unsigned char r, unsigned char, unsigned char b) { return r == 0 && b == 0; });
}

bool Image::isBlueOnly() const {
  if (isIndexed()) return getColormap()->isBlueOnly();
  if (getDepth() != 24 && getDepth() != 32) return false;
  return everyPixel(
      [](unsigned char r, unsigned char g, unsigned char) { return r == 0 && g == 0; });
}

// --- Conversions ---

void Image::make8bitsGrayscale() {
  if (isIndexed()) {
    // An indexed image keeps its pixel indexes and depth 8; only its colormap turns grey.
    getColormap()->convertToGrayscale();
    return;
  }
  const int depth = getDepth();
  // Plain 8-bit images and any other depth are left unchanged.
  if (depth != 16 && depth != 24 && depth != 32) return;
  Image grey(getWidth(), getHeight(), 8);
  const std::int64_t count = static_cast<std::int64_t>(getWidth()) * getHeight();
  unsigned char* out = grey.getData();
  const unsigned char* in = data_.get();
  if (depth == 16) {
    // The 16-bit maximum sets the scale: samples above 255 are scaled so the largest becomes 255,
    // and smaller maxima are copied unscaled. With a maximum of 1020 the scale is 0.25, so 512
    // becomes 128.
    std::uint16_t largest = 0;
    for (std::int64_t i = 0; i < count; ++i) largest = std::max(largest, sampleAt(in, i));
    if (largest > 255) {
      const double scale = 255.0 / largest;
      const auto scaled = [scale](std::uint16_t v) {
        return static_cast<unsigned char>(Maths::fround(v * scale));
      };
      // A table of every value is cheaper than one product per pixel once
      // the image has more pixels than the table has entries.
      if (count > 65536) {
        // largest + 1 entries cover every sample, since none exceeds the maximum.
        std::vector<unsigned char> table(largest + 1);
        for (int v = 0; v <= largest; ++v) table[v] = scaled(static_cast<std::uint16_t>(v));
        for (std::int64_t i = 0; i < count; ++i) out[i] = table[sampleAt(in, i)];
      } else {
        for (std::int64_t i = 0; i < count; ++i) out[i] = scaled(sampleAt(in, i));
      }
    } else {
      for (std::int64_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(sampleAt(in, i));
    }
  } else {
    const int step = depth / 8;
    // Plain mean of the first three bytes, truncated by integer division: (10, 20, 31) sums to 61
    // and gives 20.
    for (std::int64_t i = 0; i < count; ++i, in += step) out[i] = (in[0] + in[1] + in[2]) / 3;
  }
  swap(grey);
}

void Image::make24bits() {
  const int depth = getDepth();
  if (depth == 24) return;
  // Only 8-bit images convert. Indexed pixels take their colormap colours; plain bytes are copied
  // into all three channels.
  if (depth != 8)
    throwError<DepthError>("void Image::make24bits()", "Cannot convert non-8 bits images");
  Image colour(getWidth(), getHeight(), 24);
  const int count = dataLength();
  unsigned char* out = colour.getData();
  if (isIndexed()) {
    const detail::ColourTables colours(*getColormap());
    for (int i = 0; i < count; ++i, out += 3) {
      const unsigned char p = data_[i];
      out[0] = colours.red()[p];
      out[1] = colours.green()[p];
      out[2] = colours.blue()[p];
    }
  } else {
    for (int i = 0; i < count; ++i, out += 3) out[0] = out[1] = out[2] = data_[i];
  }
  swap(colour);
}

void Image::make32bits() {
  // Any depth other than 24 is left unchanged without an error.
  if (getDepth() != 24) return;
  Image wide(getWidth(), getHeight(), 32);
  const std::int64_t count = static_cast<std::int64_t>(getWidth()) * getHeight();
  const unsigned char* in = data_.get();
  unsigned char* out = wide.getData();
  for (std::int64_t i = 0; i < count; ++i, in += 3, out += 4) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = 0;
  }
  swap(wide);
}

// --- Channels and pasting ---

void Image::requireChannel(ImageChannel c, const char* where) const {
  // Each channel must be in the enum's range, and a 24-bit image has no fourth channel. An 8-bit
  // image accepts the fourth channel and yields zeros from channel().
  if (c < ChannelRed || c > ChannelFourth) throwError<ValueError>(where, "Invalid channel");
  if (c == ChannelFourth && getDepth() == 24)
    throwError<DepthError>(where, "Image has no fourth channel");
}

Image Image::channel(ImageChannel c) const {
  const char* const where = "Image Image::channel(ImageChannel) const";
  requireChannel(c, where);
  const int depth = getDepth();
  if (depth != 8 && depth != 24 && depth != 32)
    throwError<DepthError>(where, "Invalid depth value");
  Image result(getWidth(), getHeight(), 8);
  const std::int64_t count = static_cast<std::int64_t>(getWidth()) * getHeight();
  unsigned char* out = result.getData();
  if (depth == 8) {
    if (c == ChannelFourth) {
      result.clear();
    } else if (isIndexed()) {
      const detail::ColourTables colours(*getColormap());
      const unsigned char* table = colours.channel(c);
      for (std::int64_t i = 0; i < count; ++i) out[i] = table[data_[i]];
    } else {
      std::copy_n(data_.get(), count, out);
    }
  } else {
    const int step = depth / 8;
    // The channel value serves as the byte offset within each pixel.
    const unsigned char* in = data_.get() + c;
    for (std::int64_t i = 0; i < count; ++i, in += step) out[i] = *in;
  }
  return result;
}

void Image::setChannel(ImageChannel c, const PixelMatrix<unsigned char>& m) {
  const char* const where = "void Image::setChannel(...)";
  requireChannel(c, where);
  // size1 is matched against rows and size2 against columns.
  if (m.getSize1() != getHeight() || m.getSize2() != getWidth())
    throwError<SizeError>(where, "This image and pixelMatrix have different sizes");
  const int depth = getDepth();
  // On 24 and 32 bits the channel selects the byte within the pixel; at other depths the first
  // byte of each pixel is written.
  const int offset = depth == 24 || depth == 32 ? c : 0;
  const int step = bytesPerPixel();
  for (int r = 0; r < getHeight(); ++r) {
    unsigned char* out = rows_[r] + offset;
    const unsigned char* in = m[r].data();
    for (int j = 0; j < getWidth(); ++j, out += step) *out = in[j];
  }
}

void Image::paste(const Image& source, int x, int y) {
  const char* const where = "void Image::paste(...)";
  if (source.getDepth() != getDepth()) throwError<DepthError>(where, "Incompatible image depths");
  // An indexed destination needs the same colormap; a plain destination takes the source bytes
  // without any colormap check.
  if (isIndexed() && (!source.isIndexed() || *source.getColormap() != *getColormap()))
    throwError<ColormapError>(where, "Incompatible image colormaps");
  // The 64-bit sums keep x + width from overflowing. The source must lie wholly inside: in a
  // 100-wide image, 40 columns at x = 60 fit, 41 do not.
  if (x < 0 || y < 0 || static_cast<std::int64_t>(x) + source.getWidth() > getWidth() ||
      static_cast<std::int64_t>(y) + source.getHeight() > getHeight())
    throwError<SizeError>(where, "Incompatible size and position");
  const int line = source.bytesPerLine();
  const int left = x * bytesPerPixel();
  // Copied row by row, because the target rows are not contiguous in the destination; `left` is
  // the byte offset of column x.
  for (int r = 0; r < source.getHeight(); ++r)
    std::copy_n(source.rows_[r], line, rows_[y + r] + left);
}

// --- Files and printing ---

void Image::readFile(const std::string& filename, const std::string& dirname) {
  // The path is joined from the directory and the name, and ImageReader fills this image.
  ImageReader().read(*this, joinImagePath(dirname, filename));
}

void Image::writeFile(const std::string& filename, const std::string& dirname,
                      bool overwrite) const {
  ImageWriter().write(*this, joinImagePath(dirname, filename), overwrite);
}

void Image::print(const std::string& name, bool hideData) const {
  std::ostream& out = std::cout;
  if (!name.empty()) out << name << '\n';
  out << "Rows:     " << getHeight() << '\n';
  out << "Cols:     " << getWidth() << '\n';
  out << "Depth:    " << getDepth() << '\n';
  out << "Colormap: ";
  if (isIndexed()) {
    out << getColormap()->getSize() << " cells" << '\n';
  } else {
    out << " none" << '\n';
  }
  out << "Size:     " << dataLength() << " octets" << '\n';
  out << "Format:   " << imageFormatName(header_.getImageFormat()) << '\n';
  // Without pixels only the header lines above are printed.
  if (!data_) {
    out << "[No data allocated yet.]" << std::endl;
    return;
  }
  if (hideData) {
    out << "Data: (not shown)." << std::endl;
    return;
  }
  // An indexed image lists its colours; a grey colormap needs one byte.
  const std::optional<detail::ColourTables> colours =
      isIndexed() ? std::make_optional<detail::ColourTables>(*getColormap()) : std::nullopt;
  // A grey colormap prints one number per pixel, its red component; a plain 8-bit image prints the
  // raw byte.
  const bool colourCells = colours && !getColormap()->isGrayscale();
  char field[32];
  for (int r = 0; r < getHeight(); ++r) {
    const unsigned char* p = rows_[r];
    for (int j = 0; j < getWidth(); ++j) {
      switch (getDepth()) {
        case 8:
          if (colourCells) {
            // 32 bytes hold the widest field, four 3-digit values in parentheses.
            std::snprintf(field, sizeof field, "(%3d.%3d.%3d) ", colours->red()[p[j]],
                          colours->green()[p[j]], colours->blue()[p[j]]);
          } else {
            std::snprintf(field, sizeof field, "%4d", colours ? colours->red()[p[j]] : p[j]);
          }
          break;
        case 16:
          // 16-bit samples are separated by single blanks, with none before the first of a row.
          std::snprintf(field, sizeof field, j == 0 ? "%d" : " %d", sampleAt(p, j));
          break;
        case 24:
          std::snprintf(field, sizeof field, "(%3d.%3d.%3d) ", p[3 * j], p[3 * j + 1],
                        p[3 * j + 2]);
          break;
        // Reached at depth 32, which prints all four bytes of each pixel.
        default:
          std::snprintf(field, sizeof field, "(%3d.%3d.%3d.%3d) ", p[4 * j], p[4 * j + 1],
                        p[4 * j + 2], p[4 * j + 3]);
      }
      out << field;
    }
    out << '\n';
  }
  out.flush();
}
