// Reading section images from files, sources and mosaics.
#include "image/imagereader.h"

#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/fileformaterror.h"
#include "foundation/fileinfo.h"
#include "foundation/filereaderror.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/deptherror.h"
#include "image/imagemosaic.h"
#include "image/imagepath.h"
#include "image/imagesize.h"
#include "image/imagesource.h"
#include "image/imagesourcefile.h"
#include "image/imagesourcefilemosaic.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/indexedcolours.h"
#include "image/mosaicassembly.h"
#include "image/tiffhandle.h"
#include "image/voxelplane.h"

namespace {

const char* const kOpenWhere = "void ImageReader::readHeader(ImageHeader&,const string&)";
const char* const kFormatWhere = "void ImageReader::readHeader(ImageHeader&,const string&) const";
const char* const kTiffHeaderWhere = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* const kTiffPixelsWhere = "void Image::readTiffPixels(Image&, TIFF*)";
const char* const kReadCall = "void ImageReader::read(...)";
const char* const kNoMemory = "Not enough memory for the image";

// An IMG file is a 12-byte header followed by 512 x 512 one-byte pixels, so it needs at least 12 +
// 262144 = 262156 bytes.
constexpr int kImgSide = 512;
constexpr std::int64_t kImgHeaderBytes = 12;
constexpr std::int64_t kImgBytes = kImgHeaderBytes + kImgSide * kImgSide;

// Formats one integer into a message: ("Missing TIFF tag %lld", 256) gives "Missing TIFF tag 256";
// snprintf cuts text longer than 127 characters.
std::string withNumber(const char* format, long long number) {
  char text[128];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// The format the first four bytes name; FormatUnknown for none.
ImageFormat recognise(const std::string& filename) {
  std::ifstream in(filename, std::ios::binary);
  // A file that cannot be opened is a FileReadError, raised before any format is guessed.
  if (!in) throwFileError<FileReadError>(kOpenWhere, "Cannot open file for reading", filename);
  char b[4] = {};
  if (!in.read(b, 4)) return FormatUnknown;
  // Four ASCII zeros alone do not make an IMG file: the suffix must also be exactly "img" or
  // "IMG".
  if (b[0] == '0' && b[1] == '0' && b[2] == '0' && b[3] == '0') {
    const std::string suffix = FileInfo::suffixName(filename);
    return suffix == "img" || suffix == "IMG" ? FormatIMG : FormatUnknown;
  }
  // These are the little-endian (II) and big-endian (MM) TIFF signatures; the magic number 42 puts
  // its non-zero byte third in the first and fourth in the second.
  if (b[0] == 'I' && b[1] == 'I' && b[2] == '*') return FormatTiff;
  if (b[0] == 'M' && b[1] == 'M' && b[3] == '*') return FormatTiff;
  return FormatUnknown;
}

// The open TIFF of a file recognised as `format`, which must be TIFF. The
// file has just been opened to recognise it, so a refusal of the library
// is about what the file holds: its message is the reason given (without
// the file's name, which the error carries).
std::unique_ptr<detail::TiffHandle> openTiff(ImageFormat format, const std::string& filename) {
  // Any format other than TIFF that reaches here, FormatUnknown included, is refused as
  // unrecognised.
  if (format != FormatTiff)
    throwFileError<FileFormatError>(kFormatWhere, "Unrecognized image file format", filename);
  auto tiff = std::make_unique<detail::TiffHandle>(filename);
  if (tiff->get() == nullptr) {
    std::string reason = tiff->message();
    const std::string named = filename + ": ";
    // Drops the library's own "name: " prefix, so "a.tif: Not a TIFF file" becomes "Not a TIFF
    // file"; an empty message gives the bare text.
    if (reason.compare(0, named.size(), named) == 0) reason.erase(0, named.size());
    throwFileError<FileReadError>(
        kOpenWhere, reason.empty() ? "Cannot read TIFF file" : "Cannot read TIFF file: " + reason,
        filename);
  }
  return tiff;
}

std::int64_t fileLength(const std::string& filename) {
  std::ifstream in(filename, std::ios::binary | std::ios::ate);
  // Returns -1 when the file cannot be opened, which imgHeader then counts as too short.
  return in ? static_cast<std::int64_t>(in.tellg()) : -1;
}

ImageHeader imgHeader(const std::string& filename) {
  // Only the length is checked; the header bytes themselves are never interpreted.
  if (fileLength(filename) < kImgBytes)
    throwFileError<FileFormatError>(kFormatWhere, "Truncated IMG file", filename);
  ImageHeader header;
  header.setImageFormat(FormatIMG);
  header.setHeight(kImgSide);
  header.setWidth(kImgSide);
  header.setDepth(8);
  return header;
}

// What the header read needs of a TIFF beyond the header itself.
struct TiffLayout {
  bool inverted = false;  // min-is-white
};

template <class V>
bool field(TIFF* tif, ttag_t tag, V& value) {
  // TIFFGetField returns 1 when the tag is present.
  return TIFFGetField(tif, tag, &value) == 1;
}

template <class V>
V defaulted(TIFF* tif, ttag_t tag) {
  // Starts at 0, so a tag with neither a value nor a library default reads as 0 rather than as an
  // undefined value.
  V value = 0;
  TIFFGetFieldDefaulted(tif, tag, &value);
  return value;
}

// The 256 cells of an 8-bit palette: the high bytes of its 16-bit entries
// (libtiff hands out 2^8 entries per table).
Colormap paletteColormap(const std::uint16_t* red, const std::uint16_t* green,
                         const std::uint16_t* blue) {
  Colormap map(256);
  for (int i = 0; i < 256; ++i) {
    // Keeps the high byte of each 16-bit entry: 0xFFFF gives 255 and 0x8000 gives 128.
    map.getRed()[i] = static_cast<unsigned char>(red[i] >> 8);
    map.getGreen()[i] = static_cast<unsigned char>(green[i] >> 8);
    map.getBlue()[i] = static_cast<unsigned char>(blue[i] >> 8);
  }
  return map;
}

// An uncompressed strip is stored as it is read, so it cannot need more
// bytes than the whole file holds: a header that claims more rows than its
// file could hold is refused before they are allocated. The strips are the
// library's (a large single strip is read in pieces of a few kilobytes), so
// a file cut short within its strips gets past the header and fails at the
// row it lacks. A compressed strip may decode to more than the file holds.
void requireStripsInFile(TIFF* tif, const std::string& filename) {
  // Compressed strips are not checked, because their decoded size says nothing about the file's
  // length.
  if (defaulted<std::uint16_t>(tif, TIFFTAG_COMPRESSION) != COMPRESSION_NONE) return;
  // The length of the file the library holds open: no second opening.
  struct stat status;
  const std::int64_t fileBytes =
      ::fstat(TIFFFileno(tif), &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
  const auto stripBytes = static_cast<std::int64_t>(TIFFStripSize64(tif));
  // A failed fstat skips the check. For example, one strip of 100000 rows of 100 bytes claims
  // 10000000 bytes and is refused in a 5000-byte file.
  if (fileBytes >= 0 && stripBytes > fileBytes)
    throwFileError<FileReadError>(kTiffHeaderWhere,
                                  "Cannot read TIFF: a strip of " + std::to_string(stripBytes) +
                                      " bytes in a file of " + std::to_string(fileBytes) + " bytes",
                                  filename);
}

ImageHeader tiffHeader(TIFF* tif, const std::string& filename, TiffLayout& layout) {
  const auto refuse = [&](const std::string& what) {
    throwFileError<FileFormatError>(kTiffHeaderWhere, what, filename);
  };
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t photometric = 0;
  // Width, length and photometric interpretation have no default, so each must be present; the
  // first one missing is the one reported.
  if (!field(tif, TIFFTAG_IMAGEWIDTH, width)) refuse(withNumber("Missing TIFF tag %lld", 256));
  if (!field(tif, TIFFTAG_IMAGELENGTH, height)) refuse(withNumber("Missing TIFF tag %lld", 257));
  if (!field(tif, TIFFTAG_PHOTOMETRIC, photometric))
    refuse(withNumber("Missing TIFF tag %lld", 262));
  const auto bits = defaulted<std::uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
  const auto samples = defaulted<std::uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
  const auto sampleFormat = defaulted<std::uint16_t>(tif, TIFFTAG_SAMPLEFORMAT);
  // Only unsigned 8- or 16-bit samples, one, three or four per pixel, are accepted, checked in
  // this order.
  if (bits != 8 && bits != 16)
    refuse(withNumber("Cannot read TIFF with %lld bits per sample", bits));
  if (samples != 1 && samples != 3 && samples != 4)
    refuse(withNumber("Cannot read TIFF with %lld samples per pixel", samples));
  if (sampleFormat != SAMPLEFORMAT_UINT)
    refuse(withNumber("Cannot read TIFF with sample format %lld", sampleFormat));
  // Grey (either way round) or a palette for one sample; RGB for three or
  // four.
  const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
  // One sample may be grey or a palette; three or four must be RGB, so a one-sample RGB file or a
  // three-sample palette file is refused.
  const bool accepted =
      samples == 1 ? grey || photometric == PHOTOMETRIC_PALETTE : photometric == PHOTOMETRIC_RGB;
  if (!accepted)
    refuse(withNumber("Cannot read TIFF with photometric interpretation %lld", photometric));
  if (TIFFIsTiled(tif)) refuse("Cannot read tiled TIFF");
  // Width and height are unsigned, so the INT_MAX bounds keep the later int casts exact.
  if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) refuse("Invalid image size");
  // For example, 8 bits x 3 samples gives 24 and 16 x 1 gives 16; depth / 8 is the bytes per pixel
  // passed to the size check.
  const int depth = bits * samples;
  if (const char* problem = detail::imageSizeProblem(width, height, depth / 8)) refuse(problem);
  // Runs only after the size checks have passed.
  requireStripsInFile(tif, filename);
  ImageHeader header;
  header.setDepth(depth);
  if (photometric == PHOTOMETRIC_PALETTE) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    // A palette image without its colour table is refused.
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 1)
      refuse(withNumber("Missing TIFF tag %lld", 320));
    // A 16-bit palette image is read as plain 16-bit grey: the header keeps
    // colormaps at depth 8 only.
    if (depth == 8) header.setColormap(paletteColormap(red, green, blue));
  }
  // Remembered for the pixel read, which inverts each row of a min-is-white file.
  layout.inverted = photometric == PHOTOMETRIC_MINISWHITE;

  PixelCalibration calibration;
  float xResolution = 0.0f;
  float yResolution = 0.0f;
  const float epsilon = Vector<float>::epsilon();
  const auto usable = [epsilon](float r) { return std::isfinite(r) && r > epsilon; };
  // A resolution counts pixels per unit, so the pixel size is its inverse (300 gives 1/300); a
  // missing, infinite, NaN or near-zero value leaves that side as the cleared calibration has it.
  if (field(tif, TIFFTAG_XRESOLUTION, xResolution) && usable(xResolution))
    calibration.setPixelWidth(1.0f / xResolution);
  if (field(tif, TIFFTAG_YRESOLUTION, yResolution) && usable(yResolution))
    calibration.setPixelHeight(1.0f / yResolution);
  calibration.compute();

  header.setImageFormat(FormatTiff);
  header.setHeight(static_cast<int>(height));
  header.setWidth(static_cast<int>(width));
  header.setPixelCalibration(calibration);
  return header;
}

template <class Sample>
void invert(unsigned char* row, int count) {
  // Complements each sample in place: an 8-bit 0 becomes 255 and a 16-bit 0 becomes 65535, which
  // turns min-is-white into min-is-black.
  Sample* samples = reinterpret_cast<Sample*>(row);
  for (int j = 0; j < count; ++j) samples[j] = static_cast<Sample>(~samples[j]);
}

// The plane value shown as a grey byte: truncated, clamped to 0..255.
unsigned char planeByte(float v) {
  // The negated comparison makes NaN give 0, like 0 and negative values; 3.7 gives 3 and 300 gives
  // 255.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<unsigned char>(v);
}

// Reads the rows of an open TIFF into an image of its size and depth,
// polling the cancel flag before each row and reporting each row read.
void readTiffPixels(ProgressSubject& progress, Image& image, const detail::TiffHandle& tiff,
                    bool inverted, const std::string& filename) {
  TIFF* const tif = tiff.get();
  const auto planar = defaulted<std::uint16_t>(tif, TIFFTAG_PLANARCONFIG);
  const auto samples = defaulted<std::uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
  // Separate planes are refused only with several samples, because a one-sample image has the same
  // layout either way.
  if (planar == PLANARCONFIG_SEPARATE && samples > 1)
    throwFileError<FileFormatError>(kTiffPixelsWhere, "Cannot read TIFF with separate planes",
                                    filename);
  if (planar != PLANARCONFIG_CONTIG && planar != PLANARCONFIG_SEPARATE)
    throwFileError<FileFormatError>(
        kTiffPixelsWhere, withNumber("Cannot read TIFF with planar configuration %lld", planar),
        filename);
  const int line = image.bytesPerLine();
  const tmsize_t scanline = TIFFScanlineSize(tif);
  // A scanline shorter than an image row cannot fill it and is refused; a longer one goes through
  // the buffer.
  if (scanline < line)
    throwFileError<FileFormatError>(kTiffPixelsWhere, "Unsupported TIFF scanline layout", filename);
  // Rows are decoded straight into the image unless the library's scanline
  // is longer than an image row.
  std::vector<unsigned char> buffer(scanline > line ? static_cast<std::size_t>(scanline) : 0);
  const int height = image.getHeight();
  const bool wide = image.getDepth() == 16;
  // A cancel is seen before the next row, and the rows not yet read keep whatever the buffer held.
  for (int r = 0; r < height && !progress.isCanceled(); ++r) {
    unsigned char* row = image.getPixels()[r];
    unsigned char* target = buffer.empty() ? row : buffer.data();
    // Rows are requested in order from 0, as scanline reading of compressed strips requires.
    if (TIFFReadScanline(tif, target, static_cast<std::uint32_t>(r), 0) == -1) {
      std::string what = withNumber("Cannot read TIFF row %lld", r);
      if (!tiff.message().empty()) what += ": " + tiff.message();
      throwFileError<FileReadError>(kTiffPixelsWhere, what, filename);
    }
    // Only the first line bytes of the longer scanline are kept.
    if (!buffer.empty()) std::copy_n(buffer.data(), line, row);
    if (inverted) {
      // A 16-bit image has one sample per pixel, so width 16-bit samples are inverted; at the
      // other depths every byte of the row is.
      if (wide) {
        invert<std::uint16_t>(row, image.getWidth());
      } else {
        invert<std::uint8_t>(row, line);
      }
    }
    // For example, after row 0 of a 512-row image this reports 1 of 512.
    progress.notifyProgressed(static_cast<unsigned int>(r + 1), static_cast<unsigned int>(height));
  }
}

}  // namespace

ImageReader::ImageReader() = default;

ImageReader::~ImageReader() = default;

template <class Body>
void ImageReader::withNotices(Body body) {
  // Each call sends started, then exactly one of canceled or finished.
  notifyStarted("");
  try {
    // A cancel that is already set skips the body but still ends with the canceled notice.
    if (!isCanceled()) body();
  } catch (const std::bad_alloc&) {
    notifyCanceled("");
    // An allocation failure anywhere in the body becomes a SizeError after the canceled notice.
    throwError<SizeError>(kReadCall, kNoMemory);
  } catch (...) {
    notifyCanceled("");
    throw;
  }
  if (isCanceled()) {
    notifyCanceled("");
  } else {
    notifyFinished("");
  }
}

// --- Files ---

void ImageReader::read(ImageHeader& header, const std::string& filename) {
  try {
    const ImageFormat format = recognise(filename);
    if (format == FormatIMG) {
      // The header is assigned only once it is fully built, so the target never holds half a
      // header.
      header = imgHeader(filename);
      return;
    }
    const std::unique_ptr<detail::TiffHandle> tiff = openTiff(format, filename);
    TiffLayout layout;
    header = tiffHeader(tiff->get(), filename, layout);
  } catch (const std::bad_alloc&) {
    // Any failure, allocation included, leaves the header cleared rather than as it was.
    header.clear();
    throwFileError<FileReadError>(kReadCall, kNoMemory, filename);
  } catch (...) {
    header.clear();
    throw;
  }
}

void ImageReader::read(Image& image, const std::string& filename) {
  // Goes through readFileRelayed, so every error carries this call and, as a FileError, the file
  // name.
  withNotices([&] { readFileRelayed(image, filename); });
}

void ImageReader::readFileRelayed(Image& image, const std::string& filename) {
  try {
    readFile(image, filename);
  } catch (FileError& e) {
    // File errors keep their class and gain this call.
    e.addCall(kReadCall);
    throw;
  } catch (Exception& e) {
    e.addCall(kReadCall);
    // Any other Exception is rethrown as a plain FileError: its class is lost, but its where, what
    // and call list are kept and the file name is added.
    FileError named;
    static_cast<Exception&>(named) = e;  // where, what and call list
    named.setFile(filename);
    throw named;
  } catch (const std::bad_alloc&) {
    throwFileError<FileReadError>(kReadCall, kNoMemory, filename);
  }
}

void ImageReader::readFile(Image& image, const std::string& filename) {
  const ImageFormat format = recognise(filename);
  if (format == FormatIMG) {
    // A truncated file is refused before the image gives up what it held.
    const ImageHeader header = imgHeader(filename);
    // init keeps an existing buffer of the same size and depth, and setHeader then installs the
    // IMG header over the old one.
    image.init(kImgSide, kImgSide, 8);
    image.setHeader(header);
    detail::setExactColormap(image, nullptr);
    std::ifstream in(filename, std::ios::binary);
    // Skips the 12 header bytes; dataLength() is 262144 here.
    in.seekg(kImgHeaderBytes);
    if (!in.read(reinterpret_cast<char*>(image.getData()), image.dataLength()))
      throwFileError<FileFormatError>(kFormatWhere, "Truncated IMG file", filename);
    return;
  }
  const std::unique_ptr<detail::TiffHandle> tiff = openTiff(format, filename);
  TiffLayout layout;
  // The header is complete before init, so a refused TIFF header leaves the image as it was.
  const ImageHeader header = tiffHeader(tiff->get(), filename, layout);
  image.init(header.getWidth(), header.getHeight(), header.getDepth());
  image.setHeader(header);
  detail::setExactColormap(image, header.getColormap());
  // The pixel read can still fail after init, leaving an image of the new size with only some of
  // its rows read.
  readTiffPixels(*this, image, *tiff, layout.inverted, filename);
}

// --- Sources and mosaics ---

void ImageReader::read(Image& image, const ImageSource& source) {
  // Dispatches on the source's dynamic type; each branch sends its notices through the overload it
  // calls.
  if (const auto* file = dynamic_cast<const ImageSourceFile*>(&source)) {
    read(image, *file);
  } else if (const auto* mosaic = dynamic_cast<const ImageSourceFileMosaic*>(&source)) {
    read(image, *mosaic);
  } else if (const auto* plane = dynamic_cast<const ImageSourceVoxelMatrixPlane*>(&source)) {
    read(image, *plane);
  } else {
    // An unknown kind of source only sends started and then finished or canceled, leaving the
    // image untouched.
    withNotices([] {});
  }
}

void ImageReader::read(Image& image, const ImageSourceFile& source) {
  withNotices([&] { readFileRelayed(image, source.getFilename()); });
}

void ImageReader::read(Image& image, const ImageSourceFileMosaic& source) {
  withNotices([&] { readMosaic(image, source); });
}

void ImageReader::read(Image& image, const ImageSourceVoxelMatrixPlane& source) {
  withNotices([&] { readPlane(image, source); });
}

void ImageReader::read(Image& image, const ImageMosaic& mosaic) {
  withNotices([&] { readMosaic(image, mosaic); });
}

template <class NameAt>
void ImageReader::assembleFiles(Image& image, const Vector<int>& rowHeights,
                                const Vector<int>& colWidths, int depth, const Colormap* colormap,
                                NameAt nameAt) {
  detail::assembleMosaic(image, rowHeights, colWidths, depth, colormap,
                         [&](int r, int c, Image& tile) {
                           const std::string name = nameAt(r, c);
                           // A slot without a file, or a cancel, gives false without reading the
                           // tile.
                           if (name.empty() || isCanceled()) return false;
                           readFileRelayed(tile, name);
                           // A cancel during this tile's read also gives false.
                           return !isCanceled();
                         });
}

void ImageReader::readMosaic(Image& image, const ImageSourceFileMosaic& source) {
  if (!source.isDefined()) {
    // An undefined source is refused most specifically first: by the unread tile's name, then by
    // the description file, then as a plain ValueError.
    if (!source.firstUnreadTile().empty())
      throwFileError<FileReadError>(kReadCall, "The mosaic's tiles could not be read",
                                    source.firstUnreadTile());
    if (!source.getDescriptionFile().empty())
      throwFileError<FileReadError>(kReadCall, "Mosaic is empty", source.getDescriptionFile());
    throwError<ValueError>(kReadCall, "Mosaic is empty");
  }
  assembleFiles(image, source.rowHeights(), source.colWidths(), source.getDepth(),
                source.getColormap(), [&](int r, int c) { return source.getFilename(r, c); });
}

void ImageReader::readMosaic(Image& image, const ImageMosaic& mosaic) {
  const char* const call = "void ImageReader::read(Image&, const ImageMosaic&)";
  if (mosaic.isEmpty()) throwError<ValueError>(call, "Mosaic is empty");
  // The mosaic is not empty, so a 1 x 1 mosaic has its item at (0, 0); its file is read whole,
  // header included, rather than pasted.
  if (mosaic.getRows() == 1 && mosaic.getCols() == 1) {
    try {
      readFileRelayed(image, mosaic.getItem(0, 0)->completeFileName());
    } catch (Exception& e) {
      // Errors arrive through readFileRelayed and gain this call as well.
      e.addCall(call);
      throw;
    }
    return;
  }
  assembleFiles(image, mosaic.rowHeights(), mosaic.colWidths(), mosaic.getDepth(),
                mosaic.getColormap(), [&](int r, int c) {
                  const ImageMosaicItem* item = mosaic.getItem(r, c);
                  // An empty slot or an empty file name maps to the empty name, which the tile
                  // reader skips.
                  return item == nullptr || item->getFilename().empty() ? std::string()
                                                                        : item->completeFileName();
                });
}

void ImageReader::readPlane(Image& image, const ImageSourceVoxelMatrixPlane& source) {
  const PixelMatrix<float> plane =
      detail::readVoxelPlane(source.getVoxelMatrixFilename(), source.getPlane(),
                             "void ImageReader::read(Image&, const ImageSourceVoxelMatrixPlane&)");
  // The width is the plane's second size and the height its first, so plane row i becomes image
  // row i.
  image.init(plane.getSize2(), plane.getSize1(), 8);
  detail::setExactColormap(image, nullptr);
  for (int i = 0; i < plane.getSize1(); ++i) {
    const float* in = plane[i].data();
    unsigned char* out = image.getPixels()[i];
    // Values are truncated, not scaled: 0..255 maps one to one and anything above shows as white.
    for (int j = 0; j < plane.getSize2(); ++j) out[j] = planeByte(in[j]);
  }
}
