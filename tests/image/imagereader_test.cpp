// Reading TIFF and IMG files: recognition, the accepted layouts, the
// refusals, calibration from resolutions and the progress notices.
#include "image/imagereader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/fileformaterror.h"
#include "foundation/filereaderror.h"
#include "foundation/sizeerror.h"
#include "image/deptherror.h"
#include "image/imagesourcefile.h"
#include "image/imagesourcefilemosaic.h"
#include "imagetesting.h"
#include "support/addressspacelimit.h"
#include "support/cuttiff.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"
#include "support/tempdir.h"
#include "tifffixtures.h"

namespace {

// Byte i holds i * step truncated to 8 bits, so values wrap. With step 3, byte 100 holds 300 - 256
// = 44.
std::vector<unsigned char> ramp(std::size_t n, int step = 1) {
  std::vector<unsigned char> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * step);
  return v;
}

// The bytes are copied in host byte order, so the same call gives both a fixture's 16-bit samples
// and the bytes the reader is expected to return for them.
std::vector<unsigned char> samples16(const std::vector<std::uint16_t>& values) {
  std::vector<unsigned char> bytes(2 * values.size());
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

Image readImage(const std::string& file) {
  Image image;
  ImageReader().read(image, file);
  return image;
}

// The file is a 12-byte prefix followed by one byte per pixel, ramped by 3. The tests treat 512 *
// 512 pixels as a complete file and one byte fewer as truncated.
std::vector<unsigned char> imgFile(std::size_t pixels) {
  std::vector<unsigned char> bytes = {'0', '0', '0', '0', 1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<unsigned char> body = ramp(pixels, 3);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// An uncompressed 8-bit grey TIFF of a few hundred bytes whose header
// claims one column of `rows` rows.
std::string columnClaiming(const TempDir& dir, std::uint32_t rows) {
  // Tag 257 is the TIFF image length. Rewriting it after writing makes the header claim far more
  // rows than the file's bytes hold.
  const std::string file = dir / "column.tif";
  writeTiffFixture(file, tiffSpec(1, 1, 8, 1, PHOTOMETRIC_MINISBLACK));
  runTool("tiffset -s 257 " + std::to_string(rows) + " " + quoted(file));
  EXPECT_LT(std::filesystem::file_size(file), 1000u);
  return file;
}

TEST(ImageReader, RecognisesFormatsByTheirFirstBytes) {
  const TempDir dir;
  writeBytes(dir / "a.img", imgFile(512 * 512));
  writeBytes(dir / "a.IMG", imgFile(512 * 512));
  writeBytes(dir / "a.tif", imgFile(512 * 512));
  writeBytes(dir / "a.Img", imgFile(512 * 512));
  writeBytes(dir / "mm.tif", {'M', 'M', 0, '+', 0, 0, 0, 8});
  writeBytes(dir / "big.tif", {'I', 'I', '+', 0, 8, 0, 0, 0});
  writeBytes(dir / "three.tif", {'I', 'I', '*'});
  TiffSpec bigEndian;
  bigEndian.bigEndian = true;
  bigEndian.pixels = ramp(12);
  writeTiffFixture(dir / "be.tif", bigEndian);

  ImageHeader header;
  ImageReader reader;
  reader.read(header, dir / "a.img");
  EXPECT_EQ(header.getImageFormat(), FormatIMG);
  EXPECT_EQ(header.getWidth(), 512);
  EXPECT_EQ(header.getDepth(), 8);
  reader.read(header, dir / "a.IMG");
  EXPECT_EQ(header.getImageFormat(), FormatIMG);
  reader.read(header, dir / "be.tif");
  EXPECT_EQ(header.getImageFormat(), FormatTiff);
  const std::vector<unsigned char> twelve = ramp(12);
  EXPECT_EQ(bytesOf(readImage(dir / "be.tif")), std::vector<int>(twelve.begin(), twelve.end()));

  // The format refusals name a const readHeader. The missing-file error is raised from a
  // readHeader signature without const.
  const char* const where = "void ImageReader::readHeader(ImageHeader&,const string&) const";
  std::vector<ErrorCase> cases;
  for (const char* name : {"a.tif", "a.Img", "mm.tif", "big.tif", "three.tif"}) {
    cases.push_back({name, [&, name] { reader.read(header, dir / name); }, typeid(FileFormatError),
                     where, "Unrecognized image file format", dir / name});
  }
  cases.push_back({"missing", [&] { reader.read(header, dir / "none.tif"); }, typeid(FileReadError),
                   "void ImageReader::readHeader(ImageHeader&,const string&)",
                   "Cannot open file for reading", dir / "none.tif"});
  // After every refused read the header must equal a default ImageHeader, even though the earlier
  // successful reads filled it.
  expectErrors(cases,
               [&] { EXPECT_EQ(header, ImageHeader()) << "a failed read clears the header"; });
}

TEST(ImageReader, ImgFilesAndTheirTruncation) {
  const TempDir dir;
  writeBytes(dir / "a.img", imgFile(512 * 512));
  const Image image = readImage(dir / "a.img");
  EXPECT_EQ(image.getHeader().getImageFormat(), FormatIMG);
  EXPECT_EQ(image.getPixels()[0][1], 3);
  // Row 511, column 511 is pixel 262143, which holds 262143 * 3 truncated to a byte.
  EXPECT_EQ(image.getPixels()[511][511], static_cast<unsigned char>((512 * 512 - 1) * 3));

  writeBytes(dir / "short.img", imgFile(512 * 512 - 1));
  ImageHeader header;
  expectFileError<FileFormatError>([&] { ImageReader().read(header, dir / "short.img"); }, "",
                                   "Truncated IMG file", dir / "short.img");

  // The refusal comes before the image read into gives up what it held.
  Image held(3, 2, 24);
  // Row 1, byte 8 is the last byte of the second row of a 3-pixel 24-bit image (9 bytes per row).
  held.getPixels()[1][8] = 77;
  EXPECT_THROW(ImageReader().read(held, dir / "short.img"), Exception);
  EXPECT_EQ(held.getWidth(), 3);
  EXPECT_EQ(held.getDepth(), 24);
  EXPECT_EQ(held.getPixels()[1][8], 77);
}

// (photometric, bits, samples, pixels in) -> depth and pixels out, or the
// refusal, all from files made by libtiff itself.
TEST(ImageReader, AcceptedLayoutsAndRefusedOnes) {
  // Each spec is written by the fixture through libtiff. A non-empty refusal means only the header
  // read is tried. Min-is-white samples come back inverted: 255 - 7 = 248 at 8 bits and 65535 - 1
  // = 65534 at 16 bits. A 16-bit palette file is read as plain 16-bit grey.
  const TempDir dir;
  const struct {
    const char* label;
    TiffSpec spec;
    int depth;
    std::vector<unsigned char> pixels;  // expected bytes, for an accepted file
    std::string refusal;                // header refusal, else empty
  } cases[] = {
      {"grey 8",
       {2, 1, 8, 1, PHOTOMETRIC_MINISBLACK, 1, 1, 1, false, {}, {}, {}, {}, {7, 200}},
       8,
       {7, 200},
       ""},
      {"min-is-white 8",
       {2, 1, 8, 1, PHOTOMETRIC_MINISWHITE, 1, 1, 1, false, {}, {}, {}, {}, {7, 200}},
       8,
       {248, 55},
       ""},
      {"grey 16",
       {2, 1, 16, 1, PHOTOMETRIC_MINISBLACK, 1, 1, 1, false, {}, {}, {}, {}, samples16({40000, 1})},
       16,
       samples16({40000, 1}),
       ""},
      {"min-is-white 16",
       {1, 1, 16, 1, PHOTOMETRIC_MINISWHITE, 1, 1, 1, false, {}, {}, {}, {}, samples16({1})},
       16,
       samples16({65534}),
       ""},
      {"rgb",
       {1, 1, 8, 3, PHOTOMETRIC_RGB, 1, 1, 1, false, {}, {}, {}, {}, {1, 2, 3}},
       24,
       {1, 2, 3},
       ""},
      {"rgba",
       {1, 1, 8, 4, PHOTOMETRIC_RGB, 1, 1, 1, false, {}, {}, {}, {}, {1, 2, 3, 4}},
       32,
       {1, 2, 3, 4},
       ""},
      {"palette 16 as grey",
       {1,
        1,
        16,
        1,
        PHOTOMETRIC_PALETTE,
        1,
        1,
        1,
        false,
        {},
        {},
        {},
        std::vector<std::uint16_t>(3 * 65536),
        samples16({513})},
       16,
       samples16({513}),
       ""},
      {"palette 8",
       {1,
        1,
        8,
        1,
        PHOTOMETRIC_PALETTE,
        1,
        1,
        1,
        false,
        {},
        {},
        {},
        std::vector<std::uint16_t>(3 * 256),
        {200}},
       8,
       {200},
       ""},
      {"palette of three samples",
       {1,
        1,
        8,
        3,
        PHOTOMETRIC_PALETTE,
        1,
        1,
        1,
        false,
        {},
        {},
        {},
        std::vector<std::uint16_t>(3 * 256),
        {}},
       0,
       {},
       "Cannot read TIFF with photometric interpretation 3"},
      {"1 bit",
       tiffSpec(8, 1, 1, 1, PHOTOMETRIC_MINISBLACK),
       0,
       {},
       "Cannot read TIFF with 1 bits per sample"},
      {"2 samples",
       tiffSpec(1, 1, 8, 2, PHOTOMETRIC_MINISBLACK),
       0,
       {},
       "Cannot read TIFF with 2 samples per pixel"},
      {"signed",
       [] {
         TiffSpec s = tiffSpec(1, 1, 16, 1, PHOTOMETRIC_MINISBLACK);
         s.sampleFormat = SAMPLEFORMAT_INT;
         return s;
       }(),
       0,
       {},
       "Cannot read TIFF with sample format 2"},
      {"cmyk",
       tiffSpec(1, 1, 8, 4, PHOTOMETRIC_SEPARATED),
       0,
       {},
       "Cannot read TIFF with photometric interpretation 5"},
      {"ycbcr",
       tiffSpec(1, 1, 8, 3, PHOTOMETRIC_YCBCR),
       0,
       {},
       "Cannot read TIFF with photometric interpretation 6"},
      {"rgb with one sample",
       tiffSpec(1, 1, 8, 1, PHOTOMETRIC_RGB),
       0,
       {},
       "Cannot read TIFF with photometric interpretation 2"},
      {"tiled",
       [] {
         TiffSpec s = tiffSpec(32, 32, 8, 1, PHOTOMETRIC_MINISBLACK);
         s.tileSide = 16;
         return s;
       }(),
       0,
       {},
       "Cannot read tiled TIFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = dir / (std::string(c.label) + ".tif");
    writeTiffFixture(file, c.spec);
    // A refused layout must fail in readTiffHeader. No pixel read is attempted for it.
    if (!c.refusal.empty()) {
      ImageHeader header;
      expectFileError<FileFormatError>([&] { ImageReader().read(header, file); },
                                       "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)",
                                       c.refusal, file);
      continue;
    }
    const Image image = readImage(file);
    EXPECT_EQ(image.getDepth(), c.depth);
    EXPECT_EQ(image.getHeader().getImageFormat(), FormatTiff);
    EXPECT_EQ(bytesOf(image), std::vector<int>(c.pixels.begin(), c.pixels.end()));
  }
}

TEST(ImageReader, EightBitPalettesReadAsIndexedImages) {
  const TempDir dir;
  TiffSpec spec = paletteSpec(4, 1, 0);
  spec.pixels = {0, 1, 2, 200};
  // The colormap keeps the high bytes of the 16-bit entries.
  spec.colormap[0] = 65535;
  spec.colormap[1] = 256;
  spec.colormap[2] = 255;
  spec.colormap[256 + 3] = 0x1234;
  spec.colormap[512 + 200] = 0xabff;
  writeTiffFixture(dir / "palette.tif", spec);

  ImageHeader header;
  ImageReader().read(header, dir / "palette.tif");
  ASSERT_TRUE(header.hasColormap());
  const Colormap& map = *header.getColormap();
  EXPECT_EQ(map.getSize(), 256);
  EXPECT_EQ(map.getRed()[0], 255);
  EXPECT_EQ(map.getRed()[1], 1);
  EXPECT_EQ(map.getRed()[2], 0);
  EXPECT_EQ(map.getGreen()[3], 0x12);
  EXPECT_EQ(map.getBlue()[200], 0xab);
  EXPECT_EQ(map.getGreen()[200], 55);

  const Image image = readImage(dir / "palette.tif");
  EXPECT_TRUE(image.isIndexed());
  EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 1, 2, 200})) << "pixels stay indices";
  EXPECT_EQ(*image.getColormap(), map);
}

// Palette files made by libtiff's tools: tiffmedian quantises an RGB image
// into a palette (PackBits), tiffcp recompresses it and swaps its byte
// order, and pal2rgb expands it without our reader.
TEST(ImageReader, PaletteFilesFromTheTiffTools) {
  const TempDir dir;
  std::vector<unsigned char> colour(64 * 40 * 3);
  for (std::size_t i = 0; i < colour.size(); ++i)
    colour[i] = static_cast<unsigned char>(i % 3 == 0 ? i / 3 : i % 3 == 1 ? i * 5 : 255 - i / 7);
  writeTiffFixture(dir / "rgb.tif",
                   {64, 40, 8, 3, PHOTOMETRIC_RGB, 1, 1, 1, false, {}, {}, {}, {}, colour});
  runTool("tiffmedian -C 200 " + quoted(dir / "rgb.tif") + " " + quoted(dir / "median.tif"));
  runTool("pal2rgb " + quoted(dir / "median.tif") + " " + quoted(dir / "expanded.tif"));
  runTool("tiffcp -c lzw " + quoted(dir / "median.tif") + " " + quoted(dir / "lzw.tif"));
  runTool("tiffcp -c zip " + quoted(dir / "median.tif") + " " + quoted(dir / "zip.tif"));
  runTool("tiffcp -B " + quoted(dir / "median.tif") + " " + quoted(dir / "bigendian.tif"));

  const Image median = readImage(dir / "median.tif");
  ASSERT_TRUE(median.isIndexed());
  EXPECT_EQ(median.colorContent(), ContentColor);
  // Expanding a copy of the indexed image to 24 bits must match pal2rgb's output byte for byte.
  // This checks both the colormap and the indices that were read.
  Image colours = median;
  colours.make24bits();
  EXPECT_EQ(bytesOf(colours), bytesOf(readImage(dir / "expanded.tif")));
  for (const char* name : {"lzw.tif", "zip.tif", "bigendian.tif"}) {
    SCOPED_TRACE(name);
    const Image copy = readImage(dir / name);
    ASSERT_TRUE(copy.isIndexed());
    // The LZW, Deflate and big-endian copies must give the same map and indices as the PackBits
    // original.
    EXPECT_EQ(*copy.getColormap(), *median.getColormap());
    EXPECT_EQ(bytesOf(copy), bytesOf(median));
  }
}

// One image read into again and again leaves each time with the colormap
// of the file just read, also when size and depth let it keep its buffer
// and header.
TEST(ImageReader, EachReadLeavesTheColormapOfItsFile) {
  const TempDir dir;
  TiffSpec a512 = paletteSpec(512, 512, 0);
  a512.pixels = ramp(512 * 512, 5);
  writeTiffFixture(dir / "a.tif", a512);
  TiffSpec b512 = paletteSpec(512, 512, 9);
  b512.pixels = a512.pixels;
  writeTiffFixture(dir / "b.tif", b512);
  writeTiffFixture(dir / "grey.tif", tiffSpec(512, 512, 8, 1, PHOTOMETRIC_MINISBLACK));
  writeBytes(dir / "a.img", imgFile(512 * 512));
  Image a;
  Image b;
  ImageReader().read(a, dir / "a.tif");
  ImageReader().read(b, dir / "b.tif");
  // The two palette files differ only in paletteSpec's last argument. This assertion checks that
  // it really makes their maps differ, or the reads below would prove nothing.
  ASSERT_NE(*a.getColormap(), *b.getColormap());

  Image image;
  ImageReader reader;
  const struct {
    const char* file;
    const Colormap* colormap;
  } reads[] = {{"a.tif", a.getColormap()},
               {"b.tif", b.getColormap()},
               {"grey.tif", nullptr},
               {"a.tif", a.getColormap()},
               {"a.img", nullptr}};
  // b.tif follows a.tif with the same size, depth and pixels, so the image may keep its buffer but
  // must take b's map. The grey TIFF and the IMG file must leave it with no map.
  for (const auto& r : reads) {
    SCOPED_TRACE(r.file);
    reader.read(image, dir / r.file);
    ASSERT_EQ(image.isIndexed(), r.colormap != nullptr);
    if (r.colormap != nullptr) {
      EXPECT_EQ(*image.getColormap(), *r.colormap);
    }
  }
}

TEST(ImageReader, SixteenBitColourReadsItsHeaderOnly) {
  const TempDir dir;
  writeTiffFixture(dir / "rgb16.tif", tiffSpec(1, 1, 16, 3, PHOTOMETRIC_RGB));
  ImageHeader header;
  ImageReader().read(header, dir / "rgb16.tif");
  // A 16-bit, three-sample file gives a 48-bit header. Image::init then refuses that depth when
  // pixels are read.
  EXPECT_EQ(header.getDepth(), 48);
  // The image's own refusal arrives as a file error naming the file read.
  Image image;
  try {
    ImageReader().read(image, dir / "rgb16.tif");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    // The typeid check requires exactly FileError, not a subclass. The reader adds the file name,
    // and its read frame in the call stack, to the error raised by Image::init.
    EXPECT_EQ(typeid(e), typeid(FileError));
    EXPECT_EQ(e.getFile(), dir / "rgb16.tif");
    EXPECT_EQ(e.getWhere(), "void Image::init(...)");
    EXPECT_EQ(e.getWhat(), "Invalid depth value");
    EXPECT_NE(e.callStack().find("void ImageReader::read(...)"), std::string::npos);
  } catch (const Exception& e) {
    ADD_FAILURE() << "names no file: " << e.getWhat();
  }
}

// Files rewritten by tiffcp and made by raw2tiff, so that the reader meets
// the output of other writers: compression, byte order, tiles, planes.
TEST(ImageReader, FilesFromTheTiffTools) {
  const TempDir dir;
  const std::vector<unsigned char> grey = ramp(64 * 40, 5);
  const std::vector<unsigned char> colour = ramp(64 * 40 * 3, 7);
  writeTiffFixture(dir / "grey.tif",
                   {64, 40, 8, 1, PHOTOMETRIC_MINISBLACK, 1, 1, 1, false, {}, {}, {}, {}, grey});
  writeTiffFixture(dir / "rgb.tif",
                   {64, 40, 8, 3, PHOTOMETRIC_RGB, 1, 1, 1, false, {}, {}, {}, {}, colour});
  writeBytes(dir / "grey.raw", grey);
  writeBytes(dir / "rgb.raw", colour);
  const std::string tiffcp = "tiffcp ";
  // The tiffcp options used: -c picks the compression (lzw:2 adds the horizontal predictor), -B
  // writes big-endian, -r sets rows per strip, -t with -w/-l writes 16x16 tiles, and -p separate
  // stores each channel in its own plane.
  runTool(tiffcp + "-c lzw " + quoted(dir / "grey.tif") + " " + quoted(dir / "lzw.tif"));
  runTool(tiffcp + "-c zip " + quoted(dir / "rgb.tif") + " " + quoted(dir / "zip.tif"));
  runTool(tiffcp + "-B " + quoted(dir / "rgb.tif") + " " + quoted(dir / "bigendian.tif"));
  runTool(tiffcp + "-r 7 -c lzw:2 " + quoted(dir / "rgb.tif") + " " +
          quoted(dir / "predictor.tif"));
  runTool(tiffcp + "-t -w 16 -l 16 " + quoted(dir / "grey.tif") + " " + quoted(dir / "tiled.tif"));
  runTool(tiffcp + "-p separate " + quoted(dir / "rgb.tif") + " " + quoted(dir / "separate.tif"));
  runTool("raw2tiff -w 64 -l 40 -b 1 -d byte -p minisblack " + quoted(dir / "grey.raw") + " " +
          quoted(dir / "raw-grey.tif"));
  runTool("raw2tiff -w 64 -l 40 -b 3 -d byte -p rgb -i pixel " + quoted(dir / "rgb.raw") + " " +
          quoted(dir / "raw-rgb.tif"));
  runTool("raw2tiff -w 64 -l 40 -b 1 -d byte -p miniswhite " + quoted(dir / "grey.raw") + " " +
          quoted(dir / "raw-white.tif"));

  const std::vector<int> greyBytes(grey.begin(), grey.end());
  const std::vector<int> colourBytes(colour.begin(), colour.end());
  // raw2tiff labels the raw ramp min-is-white without changing its bytes, so the reader must
  // return 255 - v for each v.
  std::vector<int> inverted;
  for (const unsigned char v : grey) inverted.push_back(255 - v);
  EXPECT_EQ(bytesOf(readImage(dir / "lzw.tif")), greyBytes);
  EXPECT_EQ(bytesOf(readImage(dir / "zip.tif")), colourBytes);
  EXPECT_EQ(bytesOf(readImage(dir / "bigendian.tif")), colourBytes);
  EXPECT_EQ(bytesOf(readImage(dir / "predictor.tif")), colourBytes);
  EXPECT_EQ(bytesOf(readImage(dir / "raw-grey.tif")), greyBytes);
  EXPECT_EQ(bytesOf(readImage(dir / "raw-rgb.tif")), colourBytes);
  EXPECT_EQ(bytesOf(readImage(dir / "raw-white.tif")), inverted);

  ImageHeader header;
  // Tiles are refused when the header is read. Separate planes pass the header and are refused
  // only in Image::readTiffPixels.
  expectFileError<FileFormatError>([&] { ImageReader().read(header, dir / "tiled.tif"); }, "",
                                   "Cannot read tiled TIFF", dir / "tiled.tif");
  Image image;
  try {
    ImageReader().read(image, dir / "separate.tif");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.getWhere(), "void Image::readTiffPixels(Image&, TIFF*)");
    EXPECT_EQ(e.getWhat(), "Cannot read TIFF with separate planes");
  }
}

// The pixels of libtiff's plain scanline loop over the file; nothing when a
// row cannot be read.
std::optional<std::vector<int>> plainScanlines(const std::string& path) {
  // The reference reads each row with TIFFReadScanline, sample 0. It returns nullopt if the file
  // does not open or any row returns -1, and it stops at the first failed row.
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (tif == nullptr) return std::nullopt;
  std::uint32_t height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  std::vector<unsigned char> line(static_cast<std::size_t>(TIFFScanlineSize(tif)));
  std::vector<int> pixels;
  bool failed = false;
  for (std::uint32_t r = 0; r < height && !failed; ++r) {
    failed = TIFFReadScanline(tif, line.data(), r, 0) == -1;
    pixels.insert(pixels.end(), line.begin(), line.end());
  }
  TIFFClose(tif);
  if (failed) return std::nullopt;
  return pixels;
}

// The test compares the reader with the plain libtiff loop. A 301-pixel width gives odd row
// lengths, and the cases cover 16-bit big-endian samples, 7-row strips, LZW and Deflate. When the
// loop fails, the reader must throw.
TEST(ImageReader, PixelsAreThoseOfThePlainLibtiffLoop) {
  const TempDir dir;
  const std::vector<unsigned char> grey = ramp(301 * 97, 7);
  const std::vector<unsigned char> colour = ramp(301 * 97 * 3, 11);
  TiffSpec wide = tiffSpec(301, 97, 16, 1, PHOTOMETRIC_MINISBLACK);
  wide.pixels = ramp(301 * 97 * 2, 13);
  wide.bigEndian = true;
  writeTiffFixture(dir / "wide.tif", wide);
  TiffSpec plain = tiffSpec(301, 97, 8, 1, PHOTOMETRIC_MINISBLACK);
  plain.pixels = grey;
  writeTiffFixture(dir / "grey.tif", plain);
  TiffSpec rgb = tiffSpec(301, 97, 8, 3, PHOTOMETRIC_RGB);
  rgb.pixels = colour;
  writeTiffFixture(dir / "rgb.tif", rgb);
  runTool("tiffcp -r 7 " + quoted(dir / "grey.tif") + " " + quoted(dir / "strips.tif"));
  runTool("tiffcp -c lzw -r 5 " + quoted(dir / "rgb.tif") + " " + quoted(dir / "lzw.tif"));
  runTool("tiffcp -c zip:2 " + quoted(dir / "rgb.tif") + " " + quoted(dir / "zip.tif"));
  // The strips and the directory after them cut off: refused either way.
  std::vector<unsigned char> cut = fileBytes(dir / "strips.tif");
  // The grey data is 301 * 97 = 29197 bytes, and libtiff writes the directory after it. The first
  // 20000 bytes of strips.tif therefore lack both some strips and the directory; the file is then
  // saved as grey.tif.
  writeBytes(dir / "grey.tif", std::vector<unsigned char>(cut.begin(), cut.begin() + 20000));

  for (const char* name : {"wide.tif", "rgb.tif", "strips.tif", "lzw.tif", "zip.tif", "grey.tif"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    const std::optional<std::vector<int>> expected = plainScanlines(path);
    Image image;
    if (expected) {
      ImageReader().read(image, path);
      EXPECT_EQ(bytesOf(image), *expected);
    } else {
      EXPECT_THROW(ImageReader().read(image, path), Exception);
    }
  }
}

TEST(ImageReader, CorruptRowsAreReadErrors) {
  const TempDir dir;
  writeTiffFixture(
      dir / "plain.tif",
      {256, 64, 8, 1, PHOTOMETRIC_MINISBLACK, 1, 1, 1, false, {}, {}, {}, {}, ramp(256 * 64, 3)});
  // With -r 64 the 256x64 image is a single LZW strip. The 256 bytes of 0xff written at offset 64
  // land in its compressed data.
  runTool("tiffcp -c lzw -r 64 " + quoted(dir / "plain.tif") + " " + quoted(dir / "lzw.tif"));
  std::fstream file(dir / "lzw.tif", std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(64);
  const std::string noise(256, '\xff');
  file.write(noise.data(), std::streamsize(noise.size()));
  file.close();
  // Read through a file source too, as sections are: the error keeps its
  // class and the file's name.
  Image image;
  ImageSourceFile source;
  source.setFilename(dir / "lzw.tif");
  // The file is read by name and through an ImageSourceFile. Either way the error must be a
  // FileReadError whose message starts with "Cannot read TIFF row " and which names the file.
  for (const bool fromSource : {false, true}) {
    SCOPED_TRACE(fromSource);
    try {
      if (fromSource)
        ImageReader().read(image, source);
      else
        ImageReader().read(image, dir / "lzw.tif");
      ADD_FAILURE() << "no error";
    } catch (const FileReadError& e) {
      EXPECT_EQ(e.getWhat().rfind("Cannot read TIFF row ", 0), 0u) << e.getWhat();
      EXPECT_EQ(e.getFile(), dir / "lzw.tif");
      EXPECT_NE(e.callStack().find("void ImageReader::read(...)"), std::string::npos);
    } catch (const Exception& e) {
      ADD_FAILURE() << "not a read error naming the file: " << e.getWhat();
    }
  }
}

// A file that begins as a TIFF but whose directory is gone exists and
// opens: the refusal gives the library's reason, with the file's name,
// from the header read and from the image read alike.
TEST(ImageReader, ATiffWithoutItsDirectoryGivesTheLibrarysReason) {
  const TempDir dir;
  writeTiffFixture(dir / "trunc.tif", tiffSpec(4, 3, 8, 1, PHOTOMETRIC_MINISBLACK));
  // libtiff writes the directory after the pixels: the 8-byte file header
  // alone points past the end.
  std::filesystem::resize_file(dir / "trunc.tif", 8);
  ImageHeader header;
  Image image;
  const std::function<void()> reads[] = {
      [&] { ImageReader().read(header, dir / "trunc.tif"); },
      [&] { ImageReader().read(image, dir / "trunc.tif"); },
  };
  for (const auto& read : reads) {
    try {
      read();
      ADD_FAILURE() << "no error";
    } catch (const FileReadError& e) {
      EXPECT_EQ(e.getWhere(), "void ImageReader::readHeader(ImageHeader&,const string&)");
      const std::string& what = e.getWhat();
      EXPECT_EQ(what.rfind("Cannot read TIFF file: ", 0), 0u) << what;
      EXPECT_NE(what.find("directory"), std::string::npos) << what;
      EXPECT_EQ(e.getFile(), dir / "trunc.tif");
    } catch (const Exception& e) {
      ADD_FAILURE() << "not a read error naming the file: " << e.getWhat();
    }
  }
  EXPECT_EQ(header, ImageHeader());
  EXPECT_EQ(image.getData(), nullptr);
}

TEST(ImageReader, CalibrationFromResolutions) {
  const TempDir dir;
  // In each case a missing y resolution takes the x value, so pixel sizes are 1/resolution. "both"
  // gives 1/4 and 1/2, whose ratio of height to width is 2. A missing, zero or NaN resolution
  // counts as 1. Every case keeps the aspect ratio marked unknown.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* label;
    std::optional<float> x, y;
    float width, height, ratio;
    bool ratioUnknown;
  } cases[] = {
      {"x only", 2, {}, 0.5f, 0.5f, 1, true},
      {"both", 4, 2, 0.25f, 0.5f, 2, true},
      {"none", {}, {}, 1, 1, 1, true},
      {"zero and NaN count as absent", 0, nan, 1, 1, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TiffSpec spec;
    spec.xResolution = c.x;
    spec.yResolution = c.y;
    writeTiffFixture(dir / "r.tif", spec);
    ImageHeader header;
    ImageReader().read(header, dir / "r.tif");
    const PixelCalibration& p = header.getPixelCalibration();
    EXPECT_FLOAT_EQ(p.getPixelWidth(), c.width);
    EXPECT_FLOAT_EQ(p.getPixelHeight(), c.height);
    EXPECT_FLOAT_EQ(p.getAspectRatio(), c.ratio);
    EXPECT_EQ(p.isAspectRatioUnknown(), c.ratioUnknown);
  }
}

// A header of a few hundred bytes that declares 65536 x 65536 pixels is
// refused before anything of that size is allocated.
TEST(ImageReader, HugeDeclaredSizesAreRefusedBeforeAllocating) {
  const TempDir dir;
  writeTiffFixture(dir / "small.tif", tiffSpec(1, 1, 8, 1, PHOTOMETRIC_MINISBLACK));
  // Tags 256 and 257 are the TIFF image width and length. 65536 x 65536 one-byte pixels is 4 GiB,
  // declared by a file of under 1000 bytes.
  runTool("tiffset -s 256 65536 " + quoted(dir / "small.tif"));
  runTool("tiffset -s 257 65536 " + quoted(dir / "small.tif"));
  EXPECT_LT(std::filesystem::file_size(dir / "small.tif"), 1000u);
  ImageHeader header;
  expectFileError<FileFormatError>([&] { ImageReader().read(header, dir / "small.tif"); },
                                   "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)",
                                   "Image too large", dir / "small.tif");
  Image image;
  EXPECT_THROW(ImageReader().read(image, dir / "small.tif"), Exception);
  // The image read must throw before it allocates anything, so the image is left with no data.
  EXPECT_EQ(image.getData(), nullptr);
}

// An image's pixels and its table of row pointers count together against
// the limit: one column of 2^31 - 1 rows would take 2 GiB of pixels and
// 16 GiB of row pointers, from a header of a few hundred bytes. It is
// refused before anything is allocated (the address space allowed could
// not hold either).
TEST(ImageReader, RowTablesCountAgainstTheLimit) {
  const TempDir dir;
  const std::string file = columnClaiming(dir, 2147483647);
  // The 512 MiB address-space limit cannot hold the 2 GiB of pixels or the 16 GiB row table. If
  // the size check came after allocation, the test would see an allocation failure instead of
  // "Image too large".
  const AddressSpaceLimit limit(std::uint64_t(512) << 20);
  ImageHeader header;
  Image image;
  const char* const where = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
  expectErrors({{"header", [&] { ImageReader().read(header, file); }, typeid(FileFormatError),
                 where, "Image too large", file},
                {"image", [&] { ImageReader().read(image, file); }, typeid(FileFormatError), where,
                 "Image too large", file}});
  EXPECT_EQ(image.getData(), nullptr);
}

// Uncompressed strips are stored as they are read, so a strip needs its
// bytes in the file: a header of a few hundred bytes that claims one column
// of 238,000,000 rows is refused before its rows (2 GiB with their row
// table) are allocated, as is a file cut short before its first strip. A
// file cut within its strips reads its header and fails at the first row
// it lacks. A compressed strip may decode to more bytes than the whole file
// holds, and such a file still reads.
TEST(ImageReader, UncompressedStripsLargerThanTheFileAreRefusedAtTheHeader) {
  const TempDir dir;
  // 238,000,000 one-byte rows plus 8-byte row pointers come to about 2.1 GB, beyond the 512 MiB
  // limit below. The refusal has to come from comparing the strip size with the file size, before
  // any allocation.
  const std::string column = columnClaiming(dir, 238000000);
  const std::string early = dir / "early.tif";
  writeCutTiff(early, 512, 512, 1000);
  const char* const where = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
  // The expected message gives the file's actual size, which differs between the column file and
  // the file cut at 1000 bytes.
  const auto refusal = [](const std::string& file) {
    return "Cannot read TIFF: a strip of 8192 bytes in a file of " +
           std::to_string(std::filesystem::file_size(file)) + " bytes";
  };
  ImageHeader header;
  Image image;
  {
    const AddressSpaceLimit limit(std::uint64_t(512) << 20);
    std::vector<ErrorCase> cases;
    for (const std::string& file : {column, early}) {
      cases.push_back({file + " header", [&header, file] { ImageReader().read(header, file); },
                       typeid(FileReadError), where, refusal(file), file});
      cases.push_back({file + " image", [&image, file] { ImageReader().read(image, file); },
                       typeid(FileReadError), where, refusal(file), file});
    }
    expectErrors(cases, [&] { EXPECT_EQ(image.getData(), nullptr); });
  }

  const std::string cut = dir / "cut.tif";
  // With 512-byte rows in 8192-byte strips of 16 rows, two strips (16384 bytes) fit within 20000
  // bytes and the third does not. The header still reads, and row 32 is the first row that fails.
  writeCutTiff(cut, 512, 512, 20000);
  ImageReader().read(header, cut);
  EXPECT_EQ(header.getHeight(), 512);
  try {
    ImageReader().read(image, cut);
    ADD_FAILURE() << "no error";
  } catch (const FileReadError& e) {
    EXPECT_EQ(e.getWhat().rfind("Cannot read TIFF row 32: ", 0), 0u) << e.getWhat();
    EXPECT_EQ(e.getFile(), cut);
  }

  TiffSpec zeros = tiffSpec(512, 512, 8, 1, PHOTOMETRIC_MINISBLACK);
  zeros.compression = COMPRESSION_LZW;
  writeTiffFixture(dir / "zeros.tif", zeros);
  // An LZW strip of zeros compresses far below 8192 bytes. The strip-size check must therefore
  // apply only to uncompressed strips, or this file would be refused.
  ASSERT_LT(std::filesystem::file_size(dir / "zeros.tif"), 8192u)
      << "each strip decodes to more than the file";
  const Image read = readImage(dir / "zeros.tif");
  EXPECT_EQ(bytesOf(read), std::vector<int>(512 * 512, 0));
}

// Memory that the system refuses while a reader fills an image ends as the
// reader's error, never as std::bad_alloc: 46000 x 46000 grey bytes, alone
// or as two tiles of a mosaic, are within an image's limit but beyond the
// address space allowed here. The files are compressed, so that their
// strips may decode to more than the files hold.
TEST(ImageReader, MemoryRefusedWhileReadingEndsAsTheReadersError) {
  // The test depends on a refused allocation throwing rather than ending the process, so it is
  // skipped where that does not hold.
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  const TempDir dir;
  const std::string square = dir / "square.tif";
  const std::string half = dir / "half.tif";
  TiffSpec pixel = tiffSpec(1, 1, 8, 1, PHOTOMETRIC_MINISBLACK);
  pixel.compression = COMPRESSION_LZW;
  writeTiffFixture(square, pixel);
  // 46000 x 46000 is about 2.1 GB of grey bytes, and the two 23000 x 46000 tiles add up to the
  // same. The LZW compression keeps the strip-size check from refusing the files at their headers.
  runTool("tiffset -s 256 46000 " + quoted(square));
  runTool("tiffset -s 257 46000 " + quoted(square));
  writeTiffFixture(half, pixel);
  runTool("tiffset -s 256 23000 " + quoted(half));
  runTool("tiffset -s 257 46000 " + quoted(half));
  ImageSourceFileMosaic mosaic(1, 2);
  mosaic.setFilename(0, 0, half);
  mosaic.setFilename(0, 1, half);

  RecordingMonitor monitor;
  ImageReader reader;
  reader.addMonitor(monitor);
  Image image;
  const AddressSpaceLimit limit(std::uint64_t(512) << 20);
  const char* const where = "void ImageReader::read(...)";
  // The single file fails as a FileReadError naming the file. The mosaic has several files and
  // fails as a SizeError. In both cases the monitor receives only a start and a cancel.
  expectErrors({{"file", [&] { reader.read(image, square); }, typeid(FileReadError), where,
                 "Not enough memory for the image", square},
                {"mosaic", [&] { reader.read(image, mosaic); }, typeid(SizeError), where,
                 "Not enough memory for the image"}},
               [&] {
                 EXPECT_EQ(image.getData(), nullptr);
                 EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "canceled"}));
                 monitor.events.clear();
               });
}

TEST(ImageReader, EveryReadSendsOneStartAndOneEnd) {
  const TempDir dir;
  writeTiffFixture(dir / "rows.tif", tiffSpec(3, 100, 8, 1, PHOTOMETRIC_MINISBLACK));
  writeTiffFixture(dir / "onebit.tif", tiffSpec(8, 1, 1, 1, PHOTOMETRIC_MINISBLACK));
  writeBytes(dir / "a.img", imgFile(512 * 512));

  RecordingMonitor monitor;
  ImageReader reader;
  reader.addMonitor(monitor);
  Image image;
  reader.read(image, dir / "rows.tif");
  // A 100-row TIFF gives one "started", one "r/100" notice per row, and one "finished": 102
  // events.
  ASSERT_EQ(monitor.events.size(), 102u);
  EXPECT_EQ(monitor.events.front(), "started");
  EXPECT_EQ(monitor.events[1], "1/100");
  EXPECT_EQ(monitor.events[100], "100/100");
  EXPECT_EQ(monitor.events.back(), "finished");

  const struct {
    const char* label;
    std::string file;
    std::vector<std::string> ends;
  } cases[] = {
      {"img", dir / "a.img", {"started", "finished"}},
      {"missing", dir / "none.tif", {"started", "canceled"}},
      {"one bit", dir / "onebit.tif", {"started", "canceled"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    monitor.events.clear();
    try {
      reader.read(image, c.file);
    } catch (const Exception&) {
    }
    EXPECT_EQ(monitor.events, c.ends);
  }

  // This monitor cancels after the tenth row notice, giving "started", ten row notices and
  // "canceled": 12 events. The reader stays canceled, so its next read sends only a start and a
  // cancel.
  RecordingMonitor canceling(10);
  ImageReader canceled;
  canceled.addMonitor(canceling);
  canceled.read(image, dir / "rows.tif");
  EXPECT_EQ(canceling.events.size(), 12u);
  EXPECT_EQ(canceling.events[10], "10/100");
  EXPECT_EQ(canceling.events.back(), "canceled");
  EXPECT_TRUE(canceled.isCanceled());
  canceling.events.clear();
  canceled.read(image, dir / "rows.tif");
  EXPECT_EQ(canceling.events, (std::vector<std::string>{"started", "canceled"}))
      << "a canceled reader reads nothing";
}

TEST(ImageReader, ReadFileJoinsFolderAndName) {
  const TempDir dir;
  std::filesystem::create_directory(dir / "out");
  writeTiffFixture(dir / "out/a.tif",
                   {1, 1, 8, 1, PHOTOMETRIC_MINISBLACK, 1, 1, 1, false, {}, {}, {}, {}, {9}});
  // The Image constructor takes a name and a folder. It must find the file whether or not the
  // folder ends with a slash.
  for (const std::string& folder : {dir / "out", dir / "out/"}) {
    const Image image("a.tif", folder);
    EXPECT_EQ(bytesOf(image), std::vector<int>{9});
  }
}

}  // namespace
