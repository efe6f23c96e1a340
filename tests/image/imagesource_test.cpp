// Image sources, image mosaics and reading images from them.
#include "image/imagesource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/fileformaterror.h"
#include "foundation/filereaderror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/valueerror.h"
#include "image/colormaperror.h"
#include "image/deptherror.h"
#include "image/imagemosaic.h"
#include "image/imagereader.h"
#include "image/imagesourcefile.h"
#include "image/imagesourcefilemosaic.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/voxelmatrix.h"
#include "imagetesting.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"
#include "support/tempdir.h"
#include "tifffixtures.h"

namespace {

// A width x height grey TIFF whose pixels are all `value`.
std::string tile(const TempDir& dir, const std::string& name, std::uint32_t width,
                 std::uint32_t height, unsigned char value, std::uint16_t samples = 1) {
  // Builds the fixture description; one sample per pixel is written as min-is-black grey, any
  // other sample count as RGB, which is how the mosaic tests get a tile whose depth differs from
  // 8.
  TiffSpec spec;
  spec.width = width;
  spec.height = height;
  spec.samples = samples;
  spec.photometric = samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
  // The byte count is computed in std::size_t before multiplying, so width * height * samples is
  // not formed in 32 bits; a 50 x 100 RGB tile needs 15000 bytes, all set to `value`.
  spec.pixels.assign(static_cast<std::size_t>(width) * height * samples, value);
  writeTiffFixture(dir / name, spec);
  return dir / name;
}

// A width x height palette TIFF whose pixels are all `value`, its
// colormap picked by `shift` (paletteSpec).
std::string paletteTile(const TempDir& dir, const std::string& name, std::uint32_t width,
                        std::uint32_t height, unsigned char value, int shift) {
  // Only the colormap and pixel layout come from paletteSpec; the pixels are one byte each, so the
  // buffer holds width * height entries.
  TiffSpec spec = paletteSpec(width, height, shift);
  spec.pixels.assign(static_cast<std::size_t>(width) * height, value);
  writeTiffFixture(dir / name, spec);
  return dir / name;
}

// The colormap of an image file.
Colormap colormapOfFile(const std::string& file) {
  // Reads only the header of the file, so the expected colormap comes straight from disk and not
  // from any source under test; callers pass palette files only, so the colormap pointer is
  // dereferenced.
  ImageHeader header;
  ImageReader().read(header, file);
  return *header.getColormap();
}

// Writes a 64 x 32 x 5 float voxel matrix where voxel (i, j, k) holds k * 40 + j, so plane 2 runs
// 80..111 along j and is the same for every i.
std::string floatVolume(const TempDir& dir) {
  VoxelMatrix<float> v(64, 32, 5);
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 32; ++j) v(i, j, k) = static_cast<float>(k * 40 + j);
  // Four voxels of plane 2, row i = 0, get values outside 0..255 or between integers, so a grey
  // reading of that plane shows how it clamps, truncates and handles NaN.
  v(0, 0, 2) = -1;
  v(0, 1, 2) = 3.9f;
  v(0, 2, 2) = 300;
  v(0, 3, 2) = std::nanf("");
  v.save(dir / "v.vm", false);
  return dir / "v.vm";
}

// An empty file source is undefined with size {0, 0} and depth 0; naming a file reads its header
// at once, and the size is reported as {height, width}, so a 5-wide, 3-high tile gives {3, 5}.
TEST(ImageSourceFile, HeaderAtNameTimeAndCopies) {
  const TempDir dir;
  ImageSourceFile source;
  EXPECT_FALSE(source.isDefined());
  EXPECT_EQ(source.getSize(), (Vector<int>{0, 0}));
  EXPECT_EQ(source.getDepth(), 0);
  source.setFilename(tile(dir, "a.tif", 5, 3, 1));
  EXPECT_TRUE(source.isDefined());
  EXPECT_EQ(source.getSize(), (Vector<int>{3, 5}));
  EXPECT_EQ(source.getDepth(), 8);
  EXPECT_EQ(source.getType(), 0);
  // The clone carries the header it was made from, so its size is known without reading the file
  // again.
  const std::unique_ptr<ImageSource> clone = source.clone();
  EXPECT_EQ(clone->getSize(), (Vector<int>{3, 5}));

  // An empty name makes setFilename throw FileReadError, and the call stack of the error includes
  // setFilename itself.
  ImageSourceFile failed;
  try {
    failed.setFilename("");
    ADD_FAILURE() << "no error";
  } catch (const FileReadError& e) {
    EXPECT_NE(e.callStack().find("void ImageSourceFile::setFilename(const string&)"),
              std::string::npos);
  }
  // After the failed call the source stays undefined, and copying it yields no header rather than
  // a stale one.
  EXPECT_FALSE(failed.isDefined());
  ImageSourceFile copy(failed);
  EXPECT_EQ(copy.getHeader(), nullptr) << "an empty name copies no header";
}

// A file source exposes the colormap of a palette file, equal to the one on disk and kept by
// clones; naming a grey file afterwards drops it, and a voxel-matrix plane never has one.
TEST(ImageSource, ColormapsOfTheThreeKinds) {
  const TempDir dir;
  ImageSourceFile source;
  EXPECT_EQ(source.getColormap(), nullptr);
  source.setFilename(paletteTile(dir, "p.tif", 3, 2, 1, 0));
  ASSERT_NE(source.getColormap(), nullptr);
  EXPECT_EQ(*source.getColormap(), colormapOfFile(dir / "p.tif"));
  EXPECT_EQ(*source.clone()->getColormap(), *source.getColormap());
  source.setFilename(tile(dir, "g.tif", 3, 2, 1));
  EXPECT_EQ(source.getColormap(), nullptr);
  ImageSourceVoxelMatrixPlane plane;
  plane.setVoxelMatrixFilename(floatVolume(dir));
  EXPECT_EQ(plane.getColormap(), nullptr);
}

// Serials change whenever a source is copied, cloned or given a file or plane, even the same file
// again, and stay put while the source is only read.
TEST(ImageSource, SerialsIdentifyContent) {
  const TempDir dir;
  ImageSourceFile a;
  a.setFilename(tile(dir, "a.tif", 2, 2, 1));
  const std::uint64_t first = a.serial();
  const ImageSourceFile copy(a);
  EXPECT_NE(copy.serial(), first);
  EXPECT_NE(a.clone()->serial(), first);
  EXPECT_EQ(a.serial(), first) << "reading a source does not change it";
  a.setFilename(dir / "a.tif");
  EXPECT_NE(a.serial(), first);
  ImageSourceVoxelMatrixPlane plane;
  const std::uint64_t before = plane.serial();
  plane.setPlane(1);
  EXPECT_NE(plane.serial(), before);
  // A source made where a destroyed one lived still gets a new serial.
  std::uint64_t destroyed;
  {
    // The second source may be allocated where this one was, so an equal serial would show that
    // serials were tied to addresses.
    const auto old = std::make_unique<ImageSourceFile>();
    destroyed = old->serial();
  }
  EXPECT_NE(std::make_unique<ImageSourceFile>()->serial(), destroyed);
}

TEST(ImageSourceFileMosaic, TilesAreCheckedAsTheyArePlaced) {
  const TempDir dir;
  // A grid needs at least one row and column, and 300 x 300 is refused as well.
  EXPECT_THROW(ImageSourceFileMosaic(0, 3), ValueError);
  EXPECT_THROW(ImageSourceFileMosaic(300, 300), ValueError);
  ImageSourceFileMosaic mosaic(2, 2);
  EXPECT_FALSE(mosaic.isDefined());
  // The first tile fixes row 0 at 100 pixels high and column 0 at 50 wide; the first index is the
  // row and the second the column.
  mosaic.setFilename(0, 0, tile(dir, "a.tif", 50, 100, 1));
  const char* const where = "void ImageSourceFileMosaic::setFilename(...)";
  const std::string rgb = tile(dir, "rgb.tif", 50, 100, 1, 3);
  const std::string narrow = tile(dir, "narrow.tif", 60, 100, 1);
  const std::string low = tile(dir, "low.tif", 50, 90, 1);
  // Each refused placement must leave the grid as it was: the check after the cases sees only the
  // first tile's row height and column width, and the targeted cells still empty.
  expectErrors({{"twice", [&] { mosaic.setFilename(0, 0, dir / "a.tif"); }, typeid(ValueError),
                 where, "Mosaic position already set"},
                {"outside", [&] { mosaic.setFilename(2, 0, dir / "a.tif"); }, typeid(ValueError),
                 where, "Mosaic position outside the grid"},
                {"depth", [&] { mosaic.setFilename(0, 1, rgb); }, typeid(DepthError), where,
                 "Incompatible image depths"},
                {"column width", [&] { mosaic.setFilename(1, 0, narrow); }, typeid(SizeError),
                 where, "Incompatible image dimensions"},
                {"row height", [&] { mosaic.setFilename(0, 1, low); }, typeid(SizeError), where,
                 "Incompatible image dimensions"},
                {"unreadable", [&] { mosaic.setFilename(1, 1, dir / "none.tif"); },
                 typeid(FileReadError), "void ImageReader::readHeader(ImageHeader&,const string&)",
                 "Cannot open file for reading"}},
               [&] {
                 EXPECT_EQ(mosaic.rowHeights(), (Vector<int>{100, 0}));
                 EXPECT_EQ(mosaic.colWidths(), (Vector<int>{50, 0}));
                 EXPECT_EQ(mosaic.getFilename(1, 0), "");
                 EXPECT_EQ(mosaic.getFilename(1, 1), "");
               });
  // Asking for a cell outside the grid returns an empty name rather than throwing.
  EXPECT_EQ(mosaic.getFilename(0, 0), dir / "a.tif");
  EXPECT_EQ(mosaic.getFilename(5, 5), "");

  // With only cell (1, 1) filled, the size is the sum of row heights and column widths, empty ones
  // counting 0: {0 + 20, 0 + 30} = {20, 30}.
  ImageSourceFileMosaic corner(2, 2);
  corner.setFilename(1, 1, tile(dir, "c.tif", 30, 20, 1));
  EXPECT_TRUE(corner.isDefined());
  EXPECT_EQ(corner.getSize(), (Vector<int>{20, 30}));
  EXPECT_EQ(corner.getDepth(), 8);
  // The clone is taken before clear(), and it keeps its tile, size and type 1 after the original
  // is emptied.
  const std::unique_ptr<ImageSource> copy = corner.clone();
  corner.clear();
  EXPECT_FALSE(corner.isDefined());
  EXPECT_EQ(copy->getSize(), (Vector<int>{20, 30}));
  EXPECT_EQ(copy->getType(), 1);
}

// The first tile fixes the colormap: later tiles have none when it has
// none, an equal one when it has one. Depth is checked first, size last.
TEST(ImageSourceFileMosaic, TilesShareOneColormap) {
  const TempDir dir;
  // a and b differ only in the colormap picked by shift; wideB has b's colormap and is one pixel
  // wider than column 0 allows.
  const std::string a = paletteTile(dir, "a.tif", 4, 3, 1, 0);
  const std::string b = paletteTile(dir, "b.tif", 4, 3, 1, 7);
  const std::string grey = tile(dir, "grey.tif", 4, 3, 1);
  const std::string rgb = tile(dir, "rgb.tif", 4, 3, 1, 3);
  const std::string wideB = paletteTile(dir, "wideb.tif", 5, 3, 1, 7);
  ImageSourceFileMosaic mosaic(2, 2);
  mosaic.setFilename(0, 0, a);
  const char* const where = "void ImageSourceFileMosaic::setFilename(...)";
  // The RGB tile fails on depth although its colormap also differs, and wideB fails on its
  // colormap although its width also does not fit, which fixes the order of the checks.
  expectErrors({{"plain tile", [&] { mosaic.setFilename(1, 1, grey); }, typeid(ColormapError),
                 where, "Incompatible colormaps"},
                {"other colormap", [&] { mosaic.setFilename(1, 1, b); }, typeid(ColormapError),
                 where, "Incompatible colormaps"},
                {"depth first", [&] { mosaic.setFilename(1, 1, rgb); }, typeid(DepthError), where,
                 "Incompatible image depths"},
                {"colormap before size", [&] { mosaic.setFilename(1, 0, wideB); },
                 typeid(ColormapError), where, "Incompatible colormaps"}},
               [&] {
                 EXPECT_EQ(mosaic.getFilename(1, 1), "");
                 EXPECT_EQ(mosaic.getFilename(1, 0), "");
                 EXPECT_EQ(mosaic.rowHeights(), (Vector<int>{3, 0}));
               });
  // A tile with the same colormap but other pixel values is accepted, and the mosaic keeps the
  // colormap of its first tile.
  mosaic.setFilename(1, 1, paletteTile(dir, "a2.tif", 4, 3, 2, 0));
  EXPECT_EQ(*mosaic.getColormap(), colormapOfFile(a));

  // The rule also runs the other way: after a grey first tile, a palette tile is refused, and
  // ImageMosaic applies the same check, leaving the item unset and the colormap null.
  ImageSourceFileMosaic plain(1, 2);
  plain.setFilename(0, 0, grey);
  EXPECT_EQ(plain.getColormap(), nullptr);
  expectError<ColormapError>([&] { plain.setFilename(0, 1, a); }, where, "Incompatible colormaps");
  ImageMosaic items(1, 2);
  items.setItemFilename(0, 0, "grey.tif", dir.path());
  expectError<ColormapError>([&] { items.setItemFilename(0, 1, "a.tif", dir.path()); },
                             "void ImageMosaic::setItemFileName(...)", "Incompatible colormaps");
  EXPECT_EQ(items.getColormap(), nullptr);
  EXPECT_EQ(items.getItemFilename(0, 1), "");
}

// Two tiles that an image holds each, but not side by side: headers of a
// few hundred bytes that declare 40000 x 40000 pixels.
TEST(ImageSourceFileMosaic, MosaicsBeyondAnImageAreRefused) {
  const TempDir dir;
  // Compressed, so that a file of a few hundred bytes may claim 40000 rows
  // of 40000 pixels.
  const std::string big = dir / "big.tif";
  // A single LZW-compressed pixel; tiffset then rewrites TIFF tags 256 (ImageWidth) and 257
  // (ImageLength) to 40000 without adding pixel data.
  TiffSpec pixel = tiffSpec(1, 1, 8, 1, PHOTOMETRIC_MINISBLACK);
  pixel.compression = COMPRESSION_LZW;
  writeTiffFixture(big, pixel);
  runTool("tiffset -s 256 40000 " + quoted(big));
  runTool("tiffset -s 257 40000 " + quoted(big));
  // Each tile alone is accepted, but a second one in the same row would make the mosaic 80000
  // wide, so the second placement is refused and the first column stays at 40000.
  ImageSourceFileMosaic source(1, 2);
  source.setFilename(0, 0, big);
  expectError<SizeError>([&] { source.setFilename(0, 1, big); },
                         "void ImageSourceFileMosaic::setFilename(...)", "Mosaic too large");
  EXPECT_EQ(source.colWidths(), (Vector<int>{40000, 0}));
  // Stacking the tile in two rows would give 80000 rows; ImageMosaic refuses it the same way and
  // keeps its height at 40000.
  ImageMosaic mosaic(2, 1);
  mosaic.setItemFilename(0, 0, "big.tif", dir.path());
  expectError<SizeError>([&] { mosaic.setItemFilename(1, 0, "big.tif", dir.path()); },
                         "void ImageMosaic::setItemFileName(...)", "Mosaic too large");
  EXPECT_EQ(mosaic.getHeight(), 40000);
}

// Naming the voxel matrix reads its header but leaves the plane undefined until a plane index is
// set; the size is {64, 32} from the first two dimensions, with depth 32 and type 2.
TEST(ImageSourceVoxelMatrixPlane, SizesFromTheHeader) {
  const TempDir dir;
  ImageSourceVoxelMatrixPlane plane;
  EXPECT_FALSE(plane.isDefined());
  EXPECT_EQ(plane.getSize(), (Vector<int>{0, 0}));
  plane.setVoxelMatrixFilename(floatVolume(dir));
  EXPECT_FALSE(plane.isDefined());
  plane.setPlane(0);
  EXPECT_TRUE(plane.isDefined());
  EXPECT_EQ(plane.getSize(), (Vector<int>{64, 32}));
  EXPECT_EQ(plane.getDepth(), 32);
  EXPECT_EQ(plane.getType(), 2);
  // A double-valued matrix is refused with TypeError, yet the new file name is stored while the
  // sizes read from the float file are kept.
  VoxelMatrix<double>(1, 1, 1).save(dir / "d.vm", false);
  EXPECT_THROW(plane.setVoxelMatrixFilename(dir / "d.vm"), TypeError);
  EXPECT_EQ(plane.getVoxelMatrixFilename(), dir / "d.vm");
  EXPECT_EQ(plane.getSize(), (Vector<int>{64, 32})) << "the sizes of the previous file stay";
}

// Two 50 x 100 tiles side by side give a 100 x 100 image; pixels are indexed [row][column], so
// [99][49] is the last pixel of the left tile and [0][50] the first of the right one.
TEST(ImageReaderSources, MosaicSourcesPasteTilesAtTheRunningSums) {
  const TempDir dir;
  ImageSourceFileMosaic pair(1, 2);
  pair.setFilename(0, 0, tile(dir, "a.tif", 50, 100, 10));
  pair.setFilename(0, 1, tile(dir, "b.tif", 50, 100, 20));
  Image image;
  RecordingMonitor monitor;
  ImageReader reader;
  reader.addMonitor(monitor);
  reader.read(image, static_cast<const ImageSource&>(pair));
  EXPECT_EQ(image.getSize(), (Vector<int>{100, 100}));
  EXPECT_EQ(image.getPixels()[99][49], 10);
  EXPECT_EQ(image.getPixels()[0][50], 20);
  EXPECT_EQ(monitor.ends(), (std::vector<std::string>{"started", "finished"}));
  // 202 events are "started", 100 row reports per tile, and "finished", so each tile reports its
  // rows from 1/100 again.
  EXPECT_EQ(monitor.events.size(), 202u) << "each tile reports its rows";
  EXPECT_EQ(monitor.events[1], "1/100");

  // Row heights {2, 5} and column widths {3, 4} give a 7 x 7 image; cells without a tile, like row
  // 0 from column 3 and row 6 at column 0, read as 0, while [2][3] is the first pixel of the
  // 9-valued tile.
  ImageSourceFileMosaic diagonal(2, 2);
  diagonal.setFilename(0, 0, tile(dir, "c.tif", 3, 2, 7));
  diagonal.setFilename(1, 1, tile(dir, "d.tif", 4, 5, 9));
  reader.read(image, diagonal);
  EXPECT_EQ(image.getSize(), (Vector<int>{7, 7}));
  EXPECT_EQ(image.getPixels()[1][2], 7);
  EXPECT_EQ(image.getPixels()[0][3], 0);
  EXPECT_EQ(image.getPixels()[6][0], 0);
  EXPECT_EQ(image.getPixels()[2][3], 9);

  // A canceled mosaic stops at the current tile and ends canceled.
  RecordingMonitor canceling(10);
  ImageReader canceled;
  canceled.addMonitor(canceling);
  canceled.read(image, pair);
  // The read ends "canceled" after 12 events instead of the 202 of a full read, so the second
  // tile's rows are not all reported.
  EXPECT_EQ(canceling.ends(), (std::vector<std::string>{"started", "canceled"}));
  EXPECT_EQ(canceling.events.size(), 12u);

  // A tile that changed on disk since it was placed.
  tile(dir, "b.tif", 50, 100, 20, 3);
  // Clearing the events keeps ends() to this read only.
  monitor.events.clear();
  try {
    reader.read(image, pair);
    ADD_FAILURE() << "no error";
  } catch (const DepthError& e) {
    EXPECT_EQ(e.getWhat(), "Incompatible image depths");
  }
  EXPECT_EQ(monitor.ends(), (std::vector<std::string>{"started", "canceled"}));
}

// A mosaic whose every tile file could not be read holds no tile: reading
// it says so, naming the first of those files, and leaves the image as it
// was; a copy says the same. A mosaic never given a tile, or cleared, is
// empty, and says so naming the file that describes it, which copies and
// clear() keep; without one nothing names it.
TEST(ImageReaderSources, MosaicsWithoutTilesSayWhy) {
  const TempDir dir;
  // Four bytes that are not a TIFF, so naming this file fails with FileFormatError instead of
  // FileReadError.
  writeBytes(dir / "junk.tif", {'j', 'u', 'n', 'k'});
  const std::string sdf = dir / "stack.sdf";
  ImageSourceFileMosaic lost(2, 1);
  lost.setDescriptionFile(sdf);
  EXPECT_THROW(lost.setFilename(0, 0, dir / "gone.tif"), FileReadError);
  EXPECT_THROW(lost.setFilename(1, 0, dir / "junk.tif"), FileFormatError);
  EXPECT_FALSE(lost.isDefined());
  const std::unique_ptr<ImageSource> copy = lost.clone();
  // A copy cleared afterwards keeps the description file but forgets the unread tile names, so its
  // error switches to "Mosaic is empty".
  ImageSourceFileMosaic cleared = lost;
  cleared.clear();
  ImageSourceFileMosaic described(1, 2);
  const std::uint64_t serial = described.serial();
  described.setDescriptionFile(sdf);
  EXPECT_NE(described.serial(), serial) << "a served image of it would report another error";
  const std::unique_ptr<ImageSource> describedCopy = described.clone();
  const ImageSourceFileMosaic never(1, 2);

  Image image(3, 2, 8);
  // Each case captures the image and the source by reference; all sources live until expectErrors
  // returns.
  const auto read = [&image](const ImageSource& source) {
    return [&image, &source] { ImageReader().read(image, source); };
  };
  const char* const where = "void ImageReader::read(...)";
  const char* const unread = "The mosaic's tiles could not be read";
  // Image(3, 2, 8) is 3 wide and 2 high, so an untouched image still reports {2, 3} after each
  // failed read.
  const auto unchanged = [&image] { EXPECT_EQ(image.getSize(), (Vector<int>{2, 3})); };
  expectErrors(
      {{"tiles unread", read(lost), typeid(FileReadError), where, unread, dir / "gone.tif"},
       {"its copy", read(*copy), typeid(FileReadError), where, unread, dir / "gone.tif"},
       {"cleared", read(cleared), typeid(FileReadError), where, "Mosaic is empty", sdf},
       {"described", read(described), typeid(FileReadError), where, "Mosaic is empty", sdf},
       {"its copy", read(*describedCopy), typeid(FileReadError), where, "Mosaic is empty", sdf},
       {"never given a tile", read(never), typeid(ValueError), where, "Mosaic is empty"}},
      unchanged);
}

// Plane 2 is read as 8-bit grey: -1 gives 0, 3.9 truncates to 3, 300 clamps to 255, NaN gives 0,
// then 84 and 85 follow k * 40 + j; the last voxel is 80 + 31 = 111.
TEST(ImageReaderSources, PlanesAreClampedGreyImages) {
  const TempDir dir;
  const std::string file = floatVolume(dir);
  ImageSourceVoxelMatrixPlane plane;
  plane.setVoxelMatrixFilename(file);
  plane.setPlane(2);
  Image image;
  ImageReader().read(image, plane);
  EXPECT_EQ(image.getDepth(), 8);
  EXPECT_EQ(image.getSize(), (Vector<int>{64, 32}));
  const unsigned char* row = image.getPixels()[0];
  EXPECT_EQ(std::vector<int>(row, row + 6), (std::vector<int>{0, 3, 255, 0, 84, 85}));
  EXPECT_EQ(image.getPixels()[63][31], 111);

  RecordingMonitor monitor;
  ImageReader reader;
  reader.addMonitor(monitor);
  // setPlane accepts indices outside 0..4; the check happens only when reading, and each refused
  // read is reported to the monitor as started then canceled.
  for (const int k : {-1, 5}) {
    plane.setPlane(k);
    expectError<ValueError>([&] { reader.read(image, plane); },
                            "void ImageReader::read(Image&, const ImageSourceVoxelMatrixPlane&)",
                            "Plane index outside the volume");
  }
  EXPECT_EQ(monitor.events,
            (std::vector<std::string>{"started", "canceled", "started", "canceled"}));

  // A file cut after the source read its header fails as a load would.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
  plane.setPlane(0);
  try {
    reader.read(image, plane);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), typeid(Exception));
    EXPECT_EQ(e.getWhat(), "Truncated voxel-matrix file");
  }
}

TEST(ImageMosaic, ItemsNamesAndAssembly) {
  const TempDir dir;
  std::filesystem::create_directory(dir / "tiles");
  tile(dir, "tiles/a.tif", 3, 2, 5);
  tile(dir, "tiles/b.tif", 4, 5, 6);
  // An ImageMosaic also needs at least one row; a new one is empty.
  EXPECT_THROW(ImageMosaic(0, 1), ValueError);
  ImageMosaic mosaic(2, 3);
  EXPECT_TRUE(mosaic.isEmpty());
  mosaic.setItemFilename(0, 0, "a.tif", dir / "tiles");
  // Each item keeps the directory string it was given, trailing slash included, while the mosaic's
  // image directory is the one from the first item, without it.
  mosaic.setItemFilename(1, 2, "b.tif", dir / "tiles/");
  EXPECT_EQ(mosaic.getImageDirName(), dir / "tiles");
  EXPECT_EQ(mosaic.getItemPathname(1, 2), dir / "tiles/");
  EXPECT_EQ(mosaic.getItem(1, 2)->completeFileName(), dir / "tiles/b.tif");
  EXPECT_EQ(mosaic.getItem(0, 0)->completeFileName(), dir / "tiles/a.tif");
  // Row heights {2, 5} and column widths {3, 0, 4} give 7 x 7, and the bounding box ends at the
  // last index, 6, in both directions.
  EXPECT_EQ(mosaic.getWidth(), 7);
  EXPECT_EQ(mosaic.getHeight(), 7);
  EXPECT_EQ(mosaic.boundingBox().getVertex2(), (Vector<int>{6, 6}));
  expectError<ValueError>([&] { mosaic.setItemFilename(0, 0, "a.tif", dir / "tiles"); },
                          "void ImageMosaic::setItemFileName(...)", "Mosaic position already set");
  // A missing item file throws FileReadError whose call stack includes setItemFilename.
  try {
    mosaic.setItemFilename(1, 0, "none.tif", dir / "tiles");
    ADD_FAILURE() << "no error";
  } catch (const FileReadError& e) {
    EXPECT_NE(e.callStack().find("void ImageMosaic::setItemFilename(...)"), std::string::npos);
  }

  // load() and ImageReader must assemble the same image, checked pixel by pixel for both.
  Image loaded;
  mosaic.load(loaded);
  Image read;
  ImageReader().read(read, mosaic);
  for (const Image* image : {&loaded, &read}) {
    EXPECT_EQ(image->getSize(), (Vector<int>{7, 7}));
    EXPECT_EQ(image->getPixels()[1][2], 5);
    EXPECT_EQ(image->getPixels()[2][3], 6) << "item (1, 2) starts at x = 3 + 0, y = 2";
    EXPECT_EQ(image->getPixels()[0][4], 0);
  }

  // Loading an empty ImageMosaic fails with ValueError; with a single item the loaded image keeps
  // the TIFF format of that file, and copies keep the item's name.
  ImageMosaic single(1, 1);
  expectError<ValueError>([&] { single.load(loaded); }, "void ImageMosaic::load(Image&)",
                          "Mosaic is empty");
  single.setItemFilename(0, 0, "a.tif", dir / "tiles");
  single.load(loaded);
  EXPECT_EQ(loaded.getHeader().getImageFormat(), FormatTiff) << "one item reads as its file";
  const ImageMosaic copy = single;
  EXPECT_EQ(copy.getItemFilename(0, 0), "a.tif");
}

// Indexed tiles assemble into an image of their colormap; an image read
// into leaves with the colormap of what was read, also when its size and
// depth let it keep its own.
TEST(ImageReaderSources, AssembledImagesTakeTheColormapOfTheirTiles) {
  const TempDir dir;
  std::filesystem::create_directory(dir / "tiles");
  // Two palette tiles sharing a colormap, with values 1 and 2, and two grey tiles with values 5
  // and 6; side by side each pair makes an 8 x 3 image.
  paletteTile(dir, "tiles/a.tif", 4, 3, 1, 0);
  paletteTile(dir, "tiles/b.tif", 4, 3, 2, 0);
  tile(dir, "tiles/c.tif", 4, 3, 5);
  tile(dir, "tiles/d.tif", 4, 3, 6);
  const Colormap palette = colormapOfFile(dir / "tiles/a.tif");
  ImageSourceFileMosaic indexedSource(1, 2);
  indexedSource.setFilename(0, 0, dir / "tiles/a.tif");
  indexedSource.setFilename(0, 1, dir / "tiles/b.tif");
  ImageSourceFileMosaic greySource(1, 2);
  greySource.setFilename(0, 0, dir / "tiles/c.tif");
  greySource.setFilename(0, 1, dir / "tiles/d.tif");
  ImageMosaic indexedItems(1, 2);
  indexedItems.setItemFilename(0, 0, "a.tif", dir / "tiles");
  indexedItems.setItemFilename(0, 1, "b.tif", dir / "tiles");
  ImageMosaic greyItems(1, 2);
  greyItems.setItemFilename(0, 0, "c.tif", dir / "tiles");
  greyItems.setItemFilename(0, 1, "d.tif", dir / "tiles");

  // Each read goes into an image that holds another colormap, or the
  // palette, at the very size and depth of what is read.
  Colormap changed = palette;
  // Changing one red entry makes a colormap that differs from the palette only there.
  changed.getRed()[0] = 99;
  const Colormap& other = changed;
  const struct {
    const char* label;
    std::function<void(Image&)> read;
    const Colormap* expected;
  } reads[] = {
      {"indexed source", [&](Image& i) { ImageReader().read(i, indexedSource); }, &palette},
      {"grey source", [&](Image& i) { ImageReader().read(i, greySource); }, nullptr},
      {"indexed items", [&](Image& i) { indexedItems.load(i); }, &palette},
      {"grey items", [&](Image& i) { greyItems.load(i); }, nullptr},
      {"grey items read", [&](Image& i) { ImageReader().read(i, greyItems); }, nullptr},
  };
  for (const auto& r : reads) {
    for (const Colormap* held : {&other, &palette}) {
      SCOPED_TRACE(std::string(r.label) + (held == &other ? ", other held" : ", palette held"));
      // The target already has the result's size and depth, 8 wide, 3 high and 8 bits, so only the
      // colormap can differ; [2][5] lies in the right-hand tile, giving 2 or 6.
      Image image(8, 3, 8);
      image.setColormap(*held);
      r.read(image);
      EXPECT_EQ(image.getSize(), (Vector<int>{3, 8}));
      // Indexed tiles must leave the palette in place of whatever was held, and grey tiles must
      // leave the image unindexed even when it held the palette.
      ASSERT_EQ(image.isIndexed(), r.expected != nullptr);
      if (r.expected != nullptr) {
        EXPECT_EQ(*image.getColormap(), *r.expected);
      }
      EXPECT_EQ(image.getPixels()[2][5], r.expected != nullptr ? 2 : 6);
    }
  }

  ImageSourceVoxelMatrixPlane plane;
  plane.setVoxelMatrixFilename(floatVolume(dir));
  plane.setPlane(0);
  // The 32 x 64 target matches the plane's size, so dropping the held palette is the only change
  // the read must make.
  Image image(32, 64, 8);
  image.setColormap(palette);
  ImageReader().read(image, plane);
  EXPECT_FALSE(image.isIndexed()) << "planes read as plain grey";
}

TEST(ImageReaderSources, UnknownKindsReadNothing) {
  // A source kind the reader does not know: type 9 with every pure virtual member overridden, a 1
  // x 1 size and depth 8.
  struct Elsewhere : ImageSource {
    std::unique_ptr<ImageSource> clone() const override { return std::make_unique<Elsewhere>(); }
    int getType() const override { return 9; }
    bool isDefined() const override { return true; }
    int getSize1() const override { return 1; }
    int getSize2() const override { return 1; }
    int getDepth() const override { return 8; }
    const Colormap* getColormap() const override { return nullptr; }
  };
  Image image(1, 1, 8);
  image.getData()[0] = 4;
  RecordingMonitor monitor;
  ImageReader reader;
  reader.addMonitor(monitor);
  // Reading it leaves the pixel at 4, yet the monitor still sees the read start and finish rather
  // than cancel.
  reader.read(image, Elsewhere());
  EXPECT_EQ(image.getData()[0], 4);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "finished"}));
}

}  // namespace
