// The typed 2-D raster: filling, the masked histogram and the conversions
// between rasters and images.
#include "image/pixelmatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/randomgenerator.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/deptherror.h"
#include "image/indexedcolours.h"
#include "image/sixteenbitsample.h"

using detail::sampleAt;

namespace {

// Bool gives true for any nonzero byte. Char reads the byte as signed, so 200 becomes -56. Every
// other type takes the unsigned value 0..255 as it is.
template <class T>
T fromByte(unsigned char b) {
  if constexpr (std::is_same_v<T, bool>) {
    return b != 0;
  } else if constexpr (std::is_same_v<T, char>) {
    return static_cast<char>(static_cast<signed char>(b));
  } else {
    return static_cast<T>(b);
  }
}

// One-byte types keep only the low byte through fromByte, so 0x1234 gives 0x34. Short reads the 16
// bits as signed, so 65535 becomes -1. Wider types take 0..65535 unchanged.
template <class T>
T fromSample(std::uint16_t s) {
  if constexpr (std::is_same_v<T, bool>) {
    return s != 0;
  } else if constexpr (sizeof(T) == 1) {
    return fromByte<T>(static_cast<unsigned char>(s & 0xff));
  } else if constexpr (std::is_same_v<T, short>) {
    return static_cast<short>(static_cast<std::int16_t>(s));
  } else {
    return static_cast<T>(s);
  }
}

// The byte the unscaled conversion writes: the low 8 bits of the integer
// value, floating values truncated first and given up beyond 16 bits.
template <class T>
unsigned char toByte(T v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? 1 : 0;
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<unsigned char>(v);
  } else {
    // Truncation goes toward zero: -1.7 becomes -1, which then wraps to 255.
    const T t = std::trunc(v);
    // NaN fails both comparisons, so the negated test returns 0 for it too. The bound keeps the
    // later int cast defined.
    if (!(t >= -32768 && t <= 32767)) return 0;
    return static_cast<unsigned char>(static_cast<int>(t));
  }
}

// A random draw d kept as its low bits (bool: not zero).
template <class T>
T fromDraw(long d) {
  if constexpr (std::is_same_v<T, bool>) {
    return d != 0;
  } else if constexpr (std::is_integral_v<T>) {
    // Going through unsigned long and then the unsigned form of T makes the narrowing a wrap. A
    // draw of 300 for unsigned char gives 44; -1 for short keeps all bits set and gives -1.
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<unsigned long>(d)));
  } else {
    return static_cast<T>(d);
  }
}

// black + trunc(t), clamped to the span of black and white; NaN is black.
unsigned char stretched(long double t, unsigned char black, unsigned char white) {
  if (std::isnan(t)) return black;
  const long double lowest = std::min(black, white);
  const long double highest = std::max(black, white);
  // The clamp uses the ordered span because white may lie below black. For example, black 200,
  // white 10 and t -250.4 give 200 - 250 = -50, which is clamped up to 10.
  const long double value = std::clamp(black + std::trunc(t), lowest, highest);
  return static_cast<unsigned char>(value);
}

}  // namespace

template <class T>
PixelMatrix<T>::PixelMatrix() = default;

template <class T>
PixelMatrix<T>::PixelMatrix(int rows, int cols) {
  // Only the size is set here; no element is given a value.
  this->setSize(rows, cols);
}

template <class T>
PixelMatrix<T>::PixelMatrix(const Matrix<T>& m) : Matrix<T>(m) {}

template <class T>
PixelMatrix<T>::PixelMatrix(const Image& image) {
  // Delegating gives this constructor the same depth rules and errors as convertFromImage.
  convertFromImage(image);
}

template <class T>
PixelMatrix<T>::~PixelMatrix() = default;

template <class T>
bool PixelMatrix<T>::contains(int i, int j) const {
  // Each axis is checked on both ends, so negative indices give false.
  return i >= 0 && i < getSize1() && j >= 0 && j < getSize2();
}

// --- Filling ---

template <class T>
void PixelMatrix<T>::randomise(int min, int max, RandomGenerator& generator) {
  // Draws are taken in row-major order through each row's raw pointer, so one generator in the
  // same state reproduces the same matrix.
  for (int i = 0; i < getSize1(); ++i) {
    T* row = (*this)[i].data();
    for (int j = 0; j < getSize2(); ++j) row[j] = fromDraw<T>(generator.uniformL(min, max));
  }
}

template <class T>
void PixelMatrix<T>::randomise(int min, int max) {
  // Each call builds its own generator; use the three-argument form to control the draws.
  RandomGenerator generator;
  randomise(min, max, generator);
}

template <class T>
void PixelMatrix<T>::randomise(int max) {
  randomise(0, max);
}

template <class T>
void PixelMatrix<T>::randomise() {
  randomise(0, 255);
}

template <class T>
void PixelMatrix<T>::fillBorder(T value) {
  fillBorder(1, value);
}

template <class T>
void PixelMatrix<T>::fillBorder(int width, T value) {
  const int rows = getSize1();
  const int cols = getSize2();
  // This return covers an empty matrix and a width below 1 before any row is touched.
  if (rows < 1 || cols < 1 || width < 1) return;
  // The clamp stops a wide border from indexing past the row. With cols 3 and width 5, k runs 0..2
  // and row[k] with row[2 - k] covers every column.
  const int sideColumns = std::min(width, cols);
  for (int i = 0; i < rows; ++i) {
    T* row = (*this)[i].data();
    // The left and right columns are written in one step; where they meet they just write the same
    // value twice.
    for (int k = 0; k < sideColumns; ++k) row[k] = row[cols - 1 - k] = value;
  }
  // The same clamp applies to rows. Top and bottom rows are filled whole, so the corners are
  // written by both loops.
  const int sideRows = std::min(width, rows);
  for (int k = 0; k < sideRows; ++k) {
    (*this)[k].fill(value);
    (*this)[rows - 1 - k].fill(value);
  }
}

// --- Histogram ---

template <class T>
Vector<unsigned int> PixelMatrix<T>::histogram(T s, T w, unsigned int n,
                                               const PixelMatrix<T>& mask) const {
  const char* const where = "Vectorui PixelMatrix<T>::histogram(...)";
  // The mask size is checked before the bin count, so a wrong-size mask raises SizeError even when
  // n is 0.
  if (mask.getSize1() != getSize1() || mask.getSize2() != getSize2())
    throwError<SizeError>(where, "Incompatible mask size");
  const bool hasElements = getSize1() > 0 && getSize2() > 0;
  // n of 0 passes only for a matrix without elements, which then gets an empty vector back.
  if (n == 0 && hasElements) throwError<ValueError>(where, "Histogram needs at least one bin");
  // The row histogram takes an int bin count, so larger n is refused before the cast below.
  if (n > INT_MAX) throwError<ValueError>(where, "Too many histogram bins");
  Vector<unsigned int> counts(n);
  counts.setZeros();
  // An empty matrix returns its n zero counts without reading any row.
  if (!hasElements) return counts;
  for (int i = 0; i < getSize1(); ++i)
    counts += (*this)[i].histogram(s, w, static_cast<int>(n), mask[i]);
  return counts;
}

// --- Conversions ---

template <class T>
template <class Read>
void PixelMatrix<T>::fillFrom(const Image& image, Read read) {
  // The matrix is sized first, height as rows and width as columns. The callback then decides how
  // pixel j is found in the row bytes.
  this->setSize(image.getHeight(), image.getWidth());
  const unsigned char* const* rows = image.getPixels();
  for (int i = 0; i < getSize1(); ++i) {
    T* row = (*this)[i].data();
    for (int j = 0; j < getSize2(); ++j) row[j] = read(rows[i], j);
  }
}

template <class T>
void PixelMatrix<T>::convertFromImage(const Image& image) {
  switch (image.getDepth()) {
    case 8:
      // One byte per pixel; for an indexed image these bytes are the indices.
      fillFrom(image, [](const unsigned char* row, int j) { return fromByte<T>(row[j]); });
      return;
    case 16:
      fillFrom(image,
               [](const unsigned char* row, int j) { return fromSample<T>(sampleAt(row, j)); });
      return;
    case 24:
    case 32:
      // The throw comes before any setSize, so the matrix keeps its old size and values.
      throwError<DepthError>("void PixelMatrix<T>::convertFromImage(const Image&)",
                             "Cannot convert colour image without a channel");
    default:
      // An empty image: only its size.
      this->setSize(image.getHeight(), image.getWidth());
  }
}

template <class T>
void PixelMatrix<T>::convertFromImage(const Image& image, ImageChannel c) {
  const char* const where = "void PixelMatrix<T>::convertFromImage(const Image&, ImageChannel)";
  // The channel is checked before the image is looked at.
  if (c < ChannelRed || c > ChannelFourth) throwError<ValueError>(where, "Invalid channel");
  const int depth = image.getDepth();
  // The indexed test comes before the depth test, so an indexed image always reads through its
  // colormap.
  if (image.isIndexed()) {
    // The fourth channel of an indexed image is black, as Image::channel
    // has it.
    static const unsigned char black[256] = {};
    const detail::ColourTables colours(*image.getColormap());
    // The table is indexed by a whole byte, so black holds 256 zero entries for every possible
    // index.
    const unsigned char* table = c == ChannelFourth ? black : colours.channel(c);
    fillFrom(image,
             [table](const unsigned char* row, int j) { return fromByte<T>(table[row[j]]); });
    return;
  }
  // For 8- and 16-bit and empty images, c is ignored after the range check and the plain
  // conversion is used.
  if (depth != 24 && depth != 32) {
    convertFromImage(image);
    return;
  }
  if (c == ChannelFourth && depth == 24)
    throwError<DepthError>(where, "Image has no fourth channel");
  // Each pixel is 3 or 4 bytes, and c serves as a byte offset within the pixel. At depth 32, pixel
  // j 5 with c 1 reads byte 21.
  const int step = depth / 8;
  fillFrom(image,
           [step, c](const unsigned char* row, int j) { return fromByte<T>(row[j * step + c]); });
}

template <class T>
template <class Write>
void PixelMatrix<T>::writeTo(Image& image, Write write) const {
  // Image::init takes the width (columns) before the height (rows).
  image.init(getSize2(), getSize1(), 8);
  unsigned char* const* rows = image.getPixels();
  for (int i = 0; i < getSize1(); ++i) {
    const T* row = (*this)[i].data();
    for (int j = 0; j < getSize2(); ++j) rows[i][j] = write(row[j]);
  }
}

template <class T>
void PixelMatrix<T>::convertToImage(Image& image) const {
  writeTo(image, [](T v) { return toByte(v); });
}

template <class T>
void PixelMatrix<T>::convertToImage(Image& image, unsigned char black, unsigned char white) const {
  // range() throws for an empty matrix here, before writeTo touches the target.
  const Vector<T> range = this->range();
  // Long double holds every element type, so hi - lo cannot overflow even for the full int span.
  long double lo = range[0];
  long double hi = range[1];
  if constexpr (std::is_floating_point_v<T>) {
    // The matrix range keeps a NaN that opens a row; the stretch spans the
    // numbers only.
    if (std::isnan(lo) || std::isnan(hi)) {
      // The rescan skips NaN. An all-NaN matrix keeps lo at infinity and hi at minus infinity, so
      // it falls into the all-black case below.
      lo = INFINITY;
      hi = -INFINITY;
      for (int i = 0; i < getSize1(); ++i)
        for (int j = 0; j < getSize2(); ++j) {
          const long double v = (*this)(i, j);
          if (std::isnan(v)) continue;
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
    }
  }
  // This also catches a constant matrix, which would otherwise divide by zero.
  if (!(lo < hi)) {
    writeTo(image, [black](T) { return black; });
    return;
  }
  // With lo 0, hi 1000, black 0 and white 255, scale is 0.255, and v 500 gives trunc(127.5) = 127.
  // If white is below black, scale is negative.
  const long double scale = (static_cast<long double>(white) - black) / (hi - lo);
  writeTo(image,
          [=](T v) { return stretched((static_cast<long double>(v) - lo) * scale, black, white); });
}

template <class T>
void PixelMatrix<T>::convertToImage(Image& image, T lower, T upper, unsigned char black,
                                    unsigned char white) const {
  const long double low = lower;
  const long double scale =
      (static_cast<long double>(white) - black) / (static_cast<long double>(upper) - low);
  writeTo(image, [=](T v) {
    // NaN fails both comparisons and reaches stretched, which gives black. With lower 10, upper
    // 20, black 0 and white 100, scale is 10 and v 15 gives 50.
    if (v <= lower) return black;
    if (v >= upper) return white;
    return stretched((static_cast<long double>(v) - low) * scale, black, white);
  });
}

// Explicit instantiation for every VELDRA_VECTOR_TYPES type lets the template bodies stay in this
// file.
#define INSTANTIATE(T) template class PixelMatrix<T>;
VELDRA_VECTOR_TYPES(INSTANTIATE)
#undef INSTANTIATE
