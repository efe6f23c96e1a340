// ImageReader: reads section images from TIFF and raw IMG files, from image
// sources and from image mosaics, reporting progress row by row and
// honouring a cancel request.
#pragma once

#include <string>

#include "foundation/progresssubject.h"
#include "image/image.h"
#include "image/imageheader.h"

class ImageSource;
class ImageSourceFile;
class ImageSourceFileMosaic;
class ImageSourceVoxelMatrixPlane;
class ImageMosaic;

// Formats, recognised by their first bytes:
// - TIFF ("II*" or "MM?*", the first image of the file): 8 or 16 bits per
//   sample; one sample (photometric min-is-black, min-is-white, read
//   inverted, or palette) or three or four samples (RGB) stored
//   contiguously; unsigned samples; strips, not tiles. An 8-bit palette
//   image is indexed: its 256-cell colormap holds the high bytes of the
//   16-bit palette entries. A 16-bit palette image reads as plain 16-bit
//   grey (its indices). Pixel sizes come from the resolutions (1 /
//   resolution, only finite ones above 1e-6; PixelCalibration::compute()
//   fills the rest).
// - IMG: "0000", 8 further bytes, 512 x 512 grey bytes; only with the
//   suffix img or IMG.
//
// An image read into leaves with exactly the colormap of what was read (a
// copy of the file's, the mosaic's, or none), whatever it held before.
//
// Progress: each read into an Image sends exactly one notifyStarted("")
// first and one notifyFinished("") or notifyCanceled("") last, also when it
// fails (canceled then, before the error leaves); TIFF rows send
// notifyProgressed(row + 1, rows). The cancel flag is polled before each
// row; a canceled reading raises no error and leaves the rows not read
// undefined: callers test isCanceled(). A canceled reader reads nothing
// until reset(). Header reads send nothing.
//
// Errors name the file they are about. Out of the reads of a file into an
// Image (a file name, a file source, a mosaic's tiles) every error arrives
// as a FileError naming that file, with the reader in the call list: file
// errors keep their class, any other error (the image's DepthError) comes
// as a plain FileError with its texts. The header read keeps their class.
// Memory the system refuses never leaves as std::bad_alloc: it is a
// FileReadError "Not enough memory for the image" naming the file, or, for
// an assembled mosaic, a SizeError with that text (where "void
// ImageReader::read(...)"). libtiff's messages are kept per file, never
// printed.
class ImageReader : public virtual ProgressSubject {
 public:
  ImageReader();
  ~ImageReader() override;

  // Fills the header from the file, reading no pixel; on failure the
  // header is cleared. FileReadError "Cannot open file for reading", "Cannot
  // read TIFF file: " and the library's reason for a TIFF it refuses to
  // open (a lost directory), "Cannot read TIFF: a strip of <n> bytes in a
  // file of <m> bytes" for an uncompressed strip larger than the whole file
  // (strips as the library reads them: a large single strip in pieces of
  // 8 KiB);
  // FileFormatError "Unrecognized image file format", "Truncated IMG file",
  // "Cannot read TIFF with %d bits per sample", "... %d samples per pixel",
  // "... sample format %d", "... photometric interpretation %d", "Cannot
  // read tiled TIFF", "Missing TIFF tag %d", "Invalid image size", "Image
  // too large".
  void read(ImageHeader& header, const std::string& filename);
  // Header and pixels. Besides the header errors: DepthError "Invalid depth
  // value" for 16-bit colour; FileFormatError "Cannot read TIFF with
  // separate planes", "Cannot read TIFF with planar configuration %d",
  // "Unsupported TIFF scanline layout", "Truncated IMG file"; FileReadError
  // "Cannot read TIFF row %d" with the library's message.
  void read(Image& image, const std::string& filename);
  // Dispatches on the kind of source; an unknown kind leaves the image
  // unchanged.
  void read(Image& image, const ImageSource& source);
  // The source's file.
  void read(Image& image, const ImageSourceFile& source);
  // The tiles pasted into one cleared image; a tile's errors as for a file,
  // Image::paste's errors (a tile changed on disk) unchanged. A cancel stops
  // at the current tile. A mosaic without tiles leaves the image as it was:
  // FileReadError "The mosaic's tiles could not be read" naming its first
  // unread tile when its tile files could not be read, else "Mosaic is
  // empty": a FileReadError naming the mosaic's description file when it
  // has one, a ValueError when nothing names it.
  void read(Image& image, const ImageSourceFileMosaic& source);
  // Plane k of the float volume as an 8-bit grey image: each value
  // truncated toward zero and clamped to 0..255 (NaN gives 0). Only that
  // plane is read, after the whole file was checked as a load checks it.
  // ValueError "Plane index outside the volume"; the file errors as the
  // volume's constructor from a file name relays them.
  void read(Image& image, const ImageSourceVoxelMatrixPlane& source);
  // A 1 x 1 mosaic reads its item's file as it is; a larger one is
  // assembled like a mosaic source. ValueError "Mosaic is empty".
  void read(Image& image, const ImageMosaic& mosaic);

 private:
  template <class Body>
  void withNotices(Body body);
  void readFile(Image& image, const std::string& filename);
  void readFileRelayed(Image& image, const std::string& filename);
  // Pastes the files nameAt(r, c) names (empty for none) into one image,
  // reading them without notices of their own; a cancel leaves the
  // remaining slots empty.
  template <class NameAt>
  void assembleFiles(Image& image, const Vector<int>& rowHeights, const Vector<int>& colWidths,
                     int depth, const Colormap* colormap, NameAt nameAt);
  void readMosaic(Image& image, const ImageSourceFileMosaic& source);
  void readMosaic(Image& image, const ImageMosaic& mosaic);
  void readPlane(Image& image, const ImageSourceVoxelMatrixPlane& source);
};
