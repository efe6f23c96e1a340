// PixelMatrix<T>: the typed two-dimensional raster, a Matrix<T> read as an
// image (row i is image line i, column j pixel j of the line), with random
// and border filling, the masked histogram and the conversions between
// rasters and images.
#pragma once

#include "image/image.h"
#include "numex/numexmatrix.h"

class RandomGenerator;

// Rows are the image height, columns its width. Exists for the ten vector
// element types; all behave alike but for T's own arithmetic and the
// conversions listed at convertFromImage and convertToImage. Elements are
// not initialised by the sizing constructors. Copies are deep; moves take
// the rows in O(1) and leave the source 0 x 0.
template <class T>
class PixelMatrix : public Matrix<T> {
 public:
  using Matrix<T>::getSize1;
  using Matrix<T>::getSize2;
  using Matrix<T>::histogram;

  // 0 x 0.
  PixelMatrix();
  // rows x cols uninitialised elements (0 rows keep the column count).
  PixelMatrix(int rows, int cols);
  // A deep copy of any matrix, 0 x p included.
  PixelMatrix(const Matrix<T>& m);
  // convertFromImage(image).
  explicit PixelMatrix(const Image& image);
  PixelMatrix(const PixelMatrix<T>& other) = default;
  PixelMatrix(PixelMatrix<T>&& other) noexcept = default;
  PixelMatrix<T>& operator=(const PixelMatrix<T>& other) = default;
  PixelMatrix<T>& operator=(PixelMatrix<T>&& other) = default;
  ~PixelMatrix() override;

  // 0 <= i < rows and 0 <= j < columns.
  bool contains(int i, int j) const;

  // Every element, row by row, becomes a uniform integer of [min, max]
  // drawn with generator.uniformL(min, max), converted to T by keeping its
  // low bits (bool: true unless 0). The forms without a generator use a new
  // clock-seeded one; the defaults are min 0 and max 255.
  void randomise(int min, int max, RandomGenerator& generator);
  void randomise(int min, int max);
  void randomise(int max);
  void randomise();

  // Sets the `width` outermost rows and columns on every side to the value
  // (width 1 for the first form). Widths below 1, and matrices without rows
  // or columns, change nothing; a width past half a side fills it all.
  void fillBorder(T value);
  void fillBorder(int width, T value);

  // Counts the elements whose mask element is not zero (NaN counts as not
  // zero) in n bins with the rule of Vector<T>::histogram: bin k holds
  // s + k w <= x < s + (k + 1) w, values below s go to bin 0, values from the
  // last edge on (and NaN) to bin n - 1. SizeError "Incompatible mask size"
  // unless the mask has the same rows and columns; ValueError "Histogram
  // needs at least one bin" for n = 0 on a matrix with elements.
  Vector<unsigned int> histogram(T s, T w, unsigned int n, const PixelMatrix<T>& mask) const;

  // Takes the image's size and its values: 8-bit bytes and 16-bit samples
  // converted to T (char reads a byte as signed, the low byte of a sample;
  // short reads a sample as signed; unsigned char the low byte; bool is
  // "not zero"). An indexed image gives its index bytes. A 24- or 32-bit
  // image raises DepthError "Cannot convert colour image without a
  // channel" and leaves the matrix unchanged.
  void convertFromImage(const Image& image);
  // The same for one channel: byte c of a 24- or 32-bit pixel; for an
  // indexed image the colormap's red, green or blue of each index (indices
  // beyond the colormap give black) and zeros for the fourth channel; plain
  // 8- and 16-bit images as above. The channel errors of Image::channel come
  // first.
  void convertFromImage(const Image& image, ImageChannel c);
  // The target becomes an 8-bit image of this size (Image::init: an 8-bit
  // target of this size keeps its header) holding each element's low 8
  // bits; floating values are first truncated toward zero, and those
  // outside -32768..32767 or NaN give 0 (300 gives 44, -1 gives 255).
  void convertToImage(Image& image) const;
  // Stretches the matrix's range onto [black, white] (white may be below
  // black): black + trunc((v - min) (white - black) / (max - min)). A
  // constant matrix is all black; NaN elements are black. SizeError "This
  // matrix is empty." (from Matrix<T>::range) before the target changes.
  void convertToImage(Image& image, unsigned char black, unsigned char white) const;
  // Values at or below `lower` are black, at or above `upper` white, the
  // others stretched linearly between; NaN elements are black.
  void convertToImage(Image& image, T lower, T upper, unsigned char black,
                      unsigned char white) const;

 private:
  // Byte (or sample) j of image row i, through `read`, into element (i, j).
  template <class Read>
  void fillFrom(const Image& image, Read read);
  // Byte of element (i, j) through `write` into a target of this size.
  template <class Write>
  void writeTo(Image& image, Write write) const;
};
