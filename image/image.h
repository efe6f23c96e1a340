// Image: the in-memory raster of one section image, an ImageHeader and one
// contiguous pixel buffer with a table of row pointers; its colour content,
// depth conversions, channels, pasting and printing.
#pragma once

#include <memory>
#include <string>

#include "geometry/boundingbox.h"
#include "image/imageheader.h"
#include "numex/numexvector.h"

template <class T>
class PixelMatrix;

// The byte of a 24- or 32-bit pixel. Stored as a plain int; the fixed
// underlying type makes any int a value that the checks can refuse.
enum ImageChannel : int { ChannelRed = 0, ChannelGreen = 1, ChannelBlue = 2, ChannelFourth = 3 };

// What the pixels of an image hold. Stored as a plain int; an image never
// returns ContentUndefined (the stack does, for no sections).
enum ImageColorContent {
  ContentGray = 0,
  ContentRedOnly = 1,
  ContentGreenOnly = 2,
  ContentBlueOnly = 3,
  ContentColor = 4,
  ContentUndefined = 5
};

// Pixels are stored row after row from row 0 without gaps, each row from
// column 0:
//   depth 8:  one grey byte, or, when the header holds a colormap, an index
//             into it (the image is then indexed; indices beyond the
//             colormap stand for black)
//   depth 16: one unsigned 16-bit grey value in the host's byte order
//   depth 24: red, green, blue
//   depth 32: red, green, blue and a fourth byte (not an opacity: the
//             fourth sample of a file, 0 when made by make32bits)
// The buffer is not initialised on allocation. An image without buffer is
// empty; one with a zero side has an empty buffer. No image holds more than
// 2^31 - 1 bytes, pixels and row table (8 bytes a row) together, so every
// size and offset below fits an int.
//
// Copying copies size, depth, pixels and the colormap of an indexed source
// (and no colormap otherwise) but not the format and the calibration: a
// copy has FormatNone and the cleared calibration, while an assignment
// keeps the target's own when size and depth are unchanged. A move takes
// everything, header included, and leaves the source empty.
//
// Whole-operand checks come before anything changes. One thread per image.
class Image {
 public:
  Image();
  // init(width, height, depth).
  Image(int width, int height, int depth);
  // readFile(filename, dirname).
  Image(const std::string& filename, const std::string& dirname);
  Image(const Image& other);
  Image(Image&& other) noexcept;
  virtual ~Image();
  Image& operator=(const Image& other);
  Image& operator=(Image&& other) noexcept;

  // Gives the image this size and depth. With the current size and depth
  // and a buffer, nothing changes (pixels, colormap, format and calibration
  // stay).
  // Otherwise the pixels and the header go, and a new uninitialised buffer
  // is made. Refusals leave the image empty with a cleared header:
  // DepthError "Invalid depth value" for a depth other than 8, 16, 24, 32;
  // SizeError "Invalid image size" for a negative side and "Image too
  // large" beyond 2^31 - 1 bytes of pixels and row table. A failed
  // allocation throws std::bad_alloc and leaves the image empty too.
  void init(int width, int height, int depth);
  // Sets every byte of the buffer to 0.
  void clear();
  // Exchanges headers, buffers and row tables in O(1).
  void swap(Image& other);

  const ImageHeader& getHeader() const { return header_; }
  // Assigns the header when it differs from the current one, colormaps not
  // compared: an equal header leaves the image's colormap as it is.
  void setHeader(const ImageHeader& header);
  int getWidth() const { return header_.getWidth(); }
  int getHeight() const { return header_.getHeight(); }
  int getDepth() const { return header_.getDepth(); }
  // (height, width).
  Vector<int> getSize() const;
  // From (0, 0) to (width - 1, height - 1), the column first.
  BoundingBox<int> boundingBox() const;
  // The buffer, or null for an empty image.
  unsigned char* getData() { return data_.get(); }
  const unsigned char* getData() const { return data_.get(); }
  // Entry r points at row r.
  unsigned char** getPixels() { return rows_.get(); }
  const unsigned char* const* getPixels() const { return rows_.get(); }
  // 1, 2, 3 or 4 for depths 8, 16, 24, 32, else 0.
  int bytesPerPixel() const;
  int bytesPerLine() const;
  int dataLength() const;

  // Depth 8 with a colormap.
  bool isIndexed() const;
  // At depth 8 the colormap becomes a copy of `map`; at other depths
  // nothing happens.
  void setColormap(const Colormap& map) { header_.setColormap(map); }
  // The colormap, null when there is none.
  Colormap* getColormap() { return header_.getColormap(); }
  const Colormap* getColormap() const { return header_.getColormap(); }
  // Depth 8 only: n < 1 removes the colormap (plain grey), otherwise it
  // becomes an n-cell grey ramp (Colormap::makeGrayscale).
  void setGrayscale(int n);

  // The class of one pixel: grey when r = g = b, a one-component class when
  // only that component is not 0, else colour.
  ImageColorContent colorContent(unsigned char r, unsigned char g, unsigned char b) const;
  // An indexed image has the class of its colormap (grey, red, green or
  // blue only, tested in this order, else colour); plain 8- and 16-bit
  // images are grey; a 24- or 32-bit image has the class of its first pixel
  // when every pixel has it, else colour (so black pixels among red ones
  // make it colour).
  ImageColorContent colorContent() const;
  // Indexed: the colormap's predicate. Plain 8 and 16 bits: grey only. 24
  // and 32 bits: every pixel satisfies r = g = b, or has only that
  // component non-zero (black pixels count for all).
  bool isGrayscale() const;
  bool isRedOnly() const;
  bool isGreenOnly() const;
  bool isBlueOnly() const;

  // Makes the image 8-bit grey. Indexed: only the colormap changes, each
  // cell to (r + g + b) / 3, and the image stays indexed. 16 bits: scaled by
  // 255 / max, rounded halves up, when the largest value exceeds 255, else
  // kept; 24 and 32 bits: (r + g + b) / 3. A conversion that changes the
  // depth gives the image a fresh header (FormatNone, cleared calibration,
  // no colormap).
  void make8bitsGrayscale();
  // 8 bits: the colormap's colours of an indexed image, else (p, p, p); the
  // result has no colormap. 24 bits: nothing. Other depths raise DepthError
  // "Cannot convert non-8 bits images" and change nothing.
  void make24bits();
  // 24 bits: (r, g, b, 0). Other depths: nothing.
  void make32bits();

  // A new plain 8-bit image of one channel: byte c of a 24- or 32-bit
  // pixel; for an indexed image the colormap's red, green or blue of each
  // pixel, for a plain 8-bit image a copy, and for both zeros for the
  // fourth.
  // DepthError "Image has no fourth channel" for the fourth channel of a
  // 24-bit image, "Invalid depth value" for other depths; ValueError
  // "Invalid channel" for a channel outside 0..3.
  Image channel(ImageChannel c) const;
  // Writes m(r, j) into byte c of pixel (r, j) of a 24- or 32-bit image, or
  // into the first byte of each pixel at other depths. SizeError "This
  // image and pixelMatrix have different sizes" unless m is height x
  // width; the channel errors of channel().
  void setChannel(ImageChannel c, const PixelMatrix<unsigned char>& m);
  // Copies the source with its top left pixel at column x, row y. In this
  // order: DepthError "Incompatible image depths"; ColormapError
  // "Incompatible image colormaps" when this image is indexed and the
  // source is not or has another colormap (a plain destination takes any
  // source of its depth); SizeError "Incompatible size and position" when
  // the source leaves the image or x or y is negative.
  void paste(const Image& source, int x, int y);

  // Reads joinImagePath(dirname, filename) with a new ImageReader; its
  // errors pass through.
  void readFile(const std::string& filename, const std::string& dirname);
  // Writes joinImagePath(dirname, filename) with a new ImageWriter.
  void writeFile(const std::string& filename, const std::string& dirname, bool overwrite) const;

  // Writes the name (when not empty), the sizes, depth, colormap, data
  // length and format lines, then the pixels one row per line unless
  // hideData, to standard output; an indexed image shows its colours (the
  // red byte alone under a grey colormap).
  void print(const std::string& name, bool hideData) const;

 private:
  // Frees buffer and row table and clears the header.
  void destroy();
  // A buffer of dataLength() bytes and its row table.
  void allocatePixels();
  // Applies test(r, g, b) to every 24- or 32-bit pixel until one fails.
  template <class Test>
  bool everyPixel(Test test) const;
  // Refuses a channel this image does not have, from `where`.
  void requireChannel(ImageChannel c, const char* where) const;

  ImageHeader header_;
  std::unique_ptr<unsigned char[]> data_;
  std::unique_ptr<unsigned char*[]> rows_;
};
