/*
 * Checks Image: one pixel buffer with a table of row pointers into it, the limits init() enforces,
 * and how copies, assignments and moves treat pixels, header and colormap. Further tests cover
 * colour-content classification, depth conversions among 8, 16, 24 and 32 bits, reading and
 * writing single channels, paste(), and the text that print() writes. The later tests cover
 * indexed 8-bit images, whose colours come from a colormap: classification, channels, conversions,
 * paste and printing then use the colormap cells, and a pixel index beyond the colormap's last
 * cell reads as black.
 */
#include "image/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/colormaperror.h"
#include "image/colormapexpansion.h"
#include "image/deptherror.h"
#include "image/imageconversion.h"
#include "image/pixelmatrix.h"
#include "imagetesting.h"
#include "support/addressspacelimit.h"
#include "support/coutcapture.h"
#include "support/expecterror.h"

namespace {

// Builds a single-row 16-bit image by copying the raw bytes of `values`, two bytes each in host
// byte order, so pixel i holds values[i].
Image sixteenBit(const std::vector<std::uint16_t>& values) {
  Image image(static_cast<int>(values.size()), 1, 16);
  std::memcpy(image.getData(), values.data(), 2 * values.size());
  return image;
}

TEST(Image, StorageLayout) {
  // An image built with no arguments owns no buffer and has length 0.
  const Image empty;
  EXPECT_EQ(empty.getData(), nullptr);
  EXPECT_EQ(empty.dataLength(), 0);
  const Image image(3, 2, 24);
  // At depth 24 each pixel takes 3 bytes, so 3 pixels give 9 bytes a line and 2 lines give 18; row
  // 1 starts 9 bytes into the buffer.
  EXPECT_EQ(image.bytesPerPixel(), 3);
  EXPECT_EQ(image.bytesPerLine(), 9);
  EXPECT_EQ(image.dataLength(), 18);
  EXPECT_EQ(image.getPixels()[1], image.getData() + 9);
  // getSize lists height first, {2, 3}; the bounding box ends at (width - 1, height - 1) = (2, 1).
  EXPECT_EQ(image.getSize(), (Vector<int>{2, 3}));
  EXPECT_EQ(image.boundingBox().getVertex2(), (Vector<int>{2, 1}));
}

// A changeable image hands out its buffer and its row table for writing:
// the rows lead into the one buffer, line after line.
TEST(Image, PixelsWrittenThroughTheRowTableLandInTheBuffer) {
  Image image(3, 2, 24);
  image.clear();
  unsigned char** rows = image.getPixels();
  unsigned char* data = image.getData();
  // Green of pixel (2, 1) sits at byte 2 * 3 + 1 = 7 of row 1, which is byte 9 + 7 = 16 of the
  // buffer.
  rows[1][2 * 3 + 1] = 200;  // green of pixel (2, 1)
  data[0] = 7;               // red of pixel (0, 0)
  EXPECT_EQ(data[9 + 7], 200);
  EXPECT_EQ(rows[0][0], 7);
  // After clear() only one of the six green bytes is set, so the channel image holds 5 zeros.
  const Image green = image.channel(ChannelGreen);
  EXPECT_EQ(green.getPixels()[1][2], 200);
  EXPECT_EQ(std::count(green.getData(), green.getData() + green.dataLength(), 0), 5);
}

// The limit counts the table of row pointers with the pixels (8 bytes a
// row); the address space allowed here could not hold what the last two
// cases would allocate.
TEST(Image, InitRefusalsLeaveAnEmptyImage) {
  const char* const where = "void Image::init(...)";
  Image image(2, 2, 8);
  image.getHeader();
  // The limit is 512 MiB of address space. 65536 x 32768 = 2^31 pixel bytes; 30000 x 30000 x 4
  // comes to about 3.6e9. In the last case the pixels alone take 800 MB, but 200000000 rows x 8
  // bytes adds 1.6 GB to the row table, which passes 2^31 together.
  const AddressSpaceLimit limit(std::uint64_t(512) << 20);
  expectErrors({{"depth 12", [&] { image.init(2, 2, 12); }, typeid(DepthError), where,
                 "Invalid depth value"},
                {"negative width", [&] { image.init(-1, 2, 8); }, typeid(SizeError), where,
                 "Invalid image size"},
                {"over 2^31 bytes", [&] { image.init(65536, 32768, 8); }, typeid(SizeError), where,
                 "Image too large"},
                {"over 2^31 bytes at 32 bits", [&] { image.init(30000, 30000, 32); },
                 typeid(SizeError), where, "Image too large"},
                {"row table over 2^31 bytes", [&] { image.init(1, 2147483647, 8); },
                 typeid(SizeError), where, "Image too large"},
                {"pixels and row table over 2^31 bytes", [&] { image.init(4, 200000000, 8); },
                 typeid(SizeError), where, "Image too large"}},
               [&] {
                 // Each refusal leaves the image empty with a default header, not as the 2 x 2
                 // image it was before.
                 EXPECT_EQ(image.getData(), nullptr);
                 EXPECT_EQ(image.getHeader(), ImageHeader());
               });
}

TEST(Image, SameInitKeepsPixelsAndHeader) {
  Image image = imageOf(2, 1, 8, {7, 9});
  ImageHeader header = image.getHeader();
  header.setImageFormat(FormatTiff);
  image.setHeader(header);
  // init with the same width, height and depth keeps pixels and header, including the Tiff format;
  // a different shape (1 x 2) resets the format to None.
  image.init(2, 1, 8);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{7, 9}));
  EXPECT_EQ(image.getHeader().getImageFormat(), FormatTiff);
  image.init(1, 2, 8);
  EXPECT_EQ(image.getHeader().getImageFormat(), FormatNone);
}

TEST(Image, CopiesSkipFormatAndCalibrationMovesTakeEverything) {
  Image source = imageOf(2, 1, 8, {1, 2});
  ImageHeader header = source.getHeader();
  header.setImageFormat(FormatTiff);
  source.setHeader(header);

  // Copy construction takes the pixels but not the format, which reads None.
  const Image copy(source);
  EXPECT_EQ(bytesOf(copy), bytesOf(source));
  EXPECT_EQ(copy.getHeader().getImageFormat(), FormatNone);

  Image target = imageOf(2, 1, 8, {0, 0});
  ImageHeader targetHeader = target.getHeader();
  targetHeader.setImageFormat(FormatIMG);
  target.setHeader(targetHeader);
  // Assigning into a target of the same size and depth copies pixels only, so the target keeps its
  // IMG format.
  target = source;
  EXPECT_EQ(bytesOf(target), bytesOf(source));
  EXPECT_EQ(target.getHeader().getImageFormat(), FormatIMG)
      << "same size and depth keep the header";
  target = Image();
  EXPECT_EQ(target.getData(), nullptr) << "assigning an empty image empties";

  const unsigned char* pixels = source.getData();
  // A move hands over the buffer pointer and the whole header, and leaves the source with no
  // buffer and a default header; init() still works on a moved-from image afterwards.
  Image moved(std::move(source));
  EXPECT_EQ(moved.getData(), pixels);
  EXPECT_EQ(moved.getHeader().getImageFormat(), FormatTiff);
  EXPECT_EQ(source.getData(), nullptr);
  EXPECT_EQ(source.getHeader(), ImageHeader());
  target = std::move(moved);
  EXPECT_EQ(target.getData(), pixels);
  EXPECT_EQ(moved.getData(), nullptr);
  moved.init(1, 1, 8);
  EXPECT_EQ(moved.dataLength(), 1);
}

TEST(Image, ColourContent) {
  const struct {
    const char* label;
    int depth;
    std::vector<int> bytes;
    ImageColorContent content;
    bool grey, red, green, blue;
  } cases[] = {
      {"grey 24", 24, {10, 10, 10, 10, 10, 10}, ContentGray, true, false, false, false},
      {"red and black", 24, {200, 0, 0, 0, 0, 0}, ContentColor, false, true, false, false},
      {"red only", 24, {200, 0, 0, 9, 0, 0}, ContentRedOnly, false, true, false, false},
      {"green only 32", 32, {0, 5, 0, 77, 0, 6, 0, 1}, ContentGreenOnly, false, false, true, false},
      {"blue only", 24, {0, 0, 1, 0, 0, 2}, ContentBlueOnly, false, false, false, true},
      {"mixed", 24, {1, 2, 3, 1, 2, 3}, ContentColor, false, false, false, false},
      {"plain 8", 8, {1, 200}, ContentGray, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The width comes from the byte count divided by the bytes per pixel, e.g. 8 bytes at depth 32
    // give 2 pixels.
    const int pixelBytes = c.depth / 8;
    const Image image = imageOf(static_cast<int>(c.bytes.size()) / pixelBytes, 1, c.depth, c.bytes);
    EXPECT_EQ(image.colorContent(), c.content);
    EXPECT_EQ(image.isGrayscale(), c.grey);
    EXPECT_EQ(image.isRedOnly(), c.red);
    EXPECT_EQ(image.isGreenOnly(), c.green);
    EXPECT_EQ(image.isBlueOnly(), c.blue);
  }
}

TEST(Image, SixteenBitsToEightScaleOnlyAboveTheByteRange) {
  // The largest value, 510, is above 255, so values are scaled by 255 / 510: 255 becomes
  // floor(127.5 + 0.5) = 128 and 1 becomes floor(0.5 + 0.5) = 1.
  Image scaled = sixteenBit({510, 255, 1, 0});
  scaled.make8bitsGrayscale();
  EXPECT_EQ(scaled.getDepth(), 8);
  EXPECT_EQ(bytesOf(scaled), (std::vector<int>{255, 128, 1, 0}));
  // When nothing exceeds 255, the values pass through unscaled.
  Image kept = sixteenBit({200, 3});
  kept.make8bitsGrayscale();
  EXPECT_EQ(bytesOf(kept), (std::vector<int>{200, 3}));

  // Above 65536 pixels a table serves; the values must be those of the
  // per-pixel formula, floor(v * 255 / max + 0.5).
  std::vector<std::uint16_t> many(70000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint16_t>(i * 7 % 60001);
  Image large = sixteenBit(many);
  large.make8bitsGrayscale();
  std::uint16_t largest = 0;
  for (const std::uint16_t v : many) largest = std::max(largest, v);
  // Every 997th pixel is compared with the direct formula, using the largest value that the loop
  // above finds.
  for (std::size_t i = 0; i < many.size(); i += 997)
    ASSERT_EQ(large.getData()[i], static_cast<int>(std::floor(many[i] * (255.0 / largest) + 0.5)))
        << i;
}

TEST(Image, DepthConversions) {
  Image colour = imageOf(2, 1, 24, {30, 60, 90, 255, 255, 254});
  // Going from 24 to 32 bits adds a zero fourth byte to each pixel.
  colour.make32bits();
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{30, 60, 90, 0, 255, 255, 254, 0}));
  // The test pins the grey values 60 and 254 for these two pixels; going back to 24 bits then
  // repeats each grey byte three times.
  colour.make8bitsGrayscale();
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{60, 254}));
  colour.make24bits();
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{60, 60, 60, 254, 254, 254}));
  Image wide = sixteenBit({1});
  // make24bits refuses 16-bit input, while make32bits leaves it at depth 16 without an error.
  expectError<DepthError>([&] { wide.make24bits(); }, "void Image::make24bits()",
                          "Cannot convert non-8 bits images");
  EXPECT_EQ(wide.getDepth(), 16);
  wide.make32bits();
  EXPECT_EQ(wide.getDepth(), 16);
}

TEST(Image, ChannelsByDepthAndRefusals) {
  const Image rgb = imageOf(2, 1, 24, {1, 2, 3, 4, 5, 6});
  const Image rgbx = imageOf(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8});
  const Image grey = imageOf(2, 1, 8, {9, 8});
  EXPECT_EQ(bytesOf(rgb.channel(ChannelBlue)), (std::vector<int>{3, 6}));
  EXPECT_EQ(bytesOf(rgbx.channel(ChannelFourth)), (std::vector<int>{4, 8}));
  // An 8-bit image gives its own bytes for any colour channel and zeros for the fourth.
  EXPECT_EQ(bytesOf(grey.channel(ChannelGreen)), (std::vector<int>{9, 8}));
  EXPECT_EQ(bytesOf(grey.channel(ChannelFourth)), (std::vector<int>{0, 0}));
  const char* const where = "Image Image::channel(ImageChannel) const";
  // Refusals: a 24-bit image has no fourth channel, 16 bits is not a valid depth for channel(),
  // and 4 is outside the channel values.
  expectErrors({
      {"fourth of 24", [&] { rgb.channel(ChannelFourth); }, typeid(DepthError), where,
       "Image has no fourth channel"},
      {"16 bits", [&] { sixteenBit({1}).channel(ChannelRed); }, typeid(DepthError), where,
       "Invalid depth value"},
      {"channel 4", [&] { rgb.channel(static_cast<ImageChannel>(4)); }, typeid(ValueError), where,
       "Invalid channel"},
  });

  Image target = rgb;
  // PixelMatrix(1, 2) matches one row of two pixels; writing green changes bytes 1 and 4 and
  // leaves the rest.
  PixelMatrix<unsigned char> m(1, 2);
  m(0, 0) = 70;
  m(0, 1) = 80;
  target.setChannel(ChannelGreen, m);
  EXPECT_EQ(bytesOf(target), (std::vector<int>{1, 70, 3, 4, 80, 6}));
  Image plain = grey;
  // On an 8-bit image the matrix replaces the grey bytes whatever channel is named.
  plain.setChannel(ChannelBlue, m);
  EXPECT_EQ(bytesOf(plain), (std::vector<int>{70, 80}));
  const char* const setWhere = "void Image::setChannel(...)";
  // A 2 x 1 matrix doesn't match the 1 x 2 image. After each refusal the pixels read as they did
  // before the call.
  expectErrors({{"sizes", [&] { target.setChannel(ChannelRed, PixelMatrix<unsigned char>(2, 1)); },
                 typeid(SizeError), setWhere, "This image and pixelMatrix have different sizes"},
                {"fourth of 24", [&] { target.setChannel(ChannelFourth, m); }, typeid(DepthError),
                 setWhere, "Image has no fourth channel"}},
               [&] {
                 EXPECT_EQ(bytesOf(target), (std::vector<int>{1, 70, 3, 4, 80, 6}));
               });
}

TEST(Image, PasteChecksDepthAndBoundsFirst) {
  Image big(12, 12, 8);
  big.clear();
  Image small(10, 10, 8);
  std::fill_n(small.getData(), small.dataLength(), 5);
  // A 10 x 10 image at (2, 2) fills the 12 x 12 target exactly to its corner (11, 11); row 1 stays
  // zero.
  big.paste(small, 2, 2);
  EXPECT_EQ(big.getPixels()[2][2], 5);
  EXPECT_EQ(big.getPixels()[11][11], 5);
  EXPECT_EQ(big.getPixels()[1][11], 0);
  big.clear();
  const char* const where = "void Image::paste(...)";
  // At x = 3 the pasted image would reach column 12, past the right edge; negative offsets are
  // refused too. After every refusal all 144 bytes are still zero.
  expectErrors({{"depth", [&] { big.paste(Image(1, 1, 24), 0, 0); }, typeid(DepthError), where,
                 "Incompatible image depths"},
                {"past the right", [&] { big.paste(small, 3, 2); }, typeid(SizeError), where,
                 "Incompatible size and position"},
                {"negative x", [&] { big.paste(small, -1, 0); }, typeid(SizeError), where,
                 "Incompatible size and position"},
                {"negative y", [&] { big.paste(small, 0, -1); }, typeid(SizeError), where,
                 "Incompatible size and position"}},
               [&] { EXPECT_EQ(bytesOf(big), std::vector<int>(144, 0)); });
}

TEST(Image, PrintListsHeaderAndPixels) {
  const struct {
    Image image;
    std::string data;
  } cases[] = {
      {imageOf(2, 1, 8, {7, 255}), "   7 255\n"},
      {sixteenBit({300, 2}), "300 2\n"},
      {imageOf(1, 1, 24, {1, 22, 133}), "(  1. 22.133) \n"},
      {imageOf(1, 1, 32, {1, 2, 3, 4}), "(  1.  2.  3.  4) \n"},
  };
  for (const auto& c : cases) {
    CoutCapture out;
    c.image.print("", false);
    const std::string header =
        "Rows:     1\nCols:     " + std::to_string(c.image.getWidth()) +
        "\nDepth:    " + std::to_string(c.image.getDepth()) +
        "\nColormap:  none\nSize:     " + std::to_string(c.image.dataLength()) +
        " octets\nFormat:   None\n";
    EXPECT_EQ(out.text(), header + c.data);
  }
  // print() on an image with no buffer writes the title and a no-data line; with `true` as second
  // argument the pixel listing is replaced by a "not shown" line.
  CoutCapture out;
  Image().print("empty", false);
  imageOf(1, 1, 8, {0}).print("", true);
  const std::string text = out.text();
  EXPECT_EQ(text.substr(0, 6), "empty\n");
  EXPECT_NE(text.find("[No data allocated yet.]\n"), std::string::npos);
  EXPECT_NE(text.find("Data: (not shown).\n"), std::string::npos);
}

TEST(Image, ColormapsBelongToEightBitImages) {
  Image colour(2, 1, 24);
  // Beyond 8 bits both setColormap and setGrayscale are ignored, so the image never becomes
  // indexed.
  colour.setColormap(colormapOf({{1, 2, 3}}));
  colour.setGrayscale(4);
  EXPECT_EQ(colour.getColormap(), nullptr) << "no colormap beyond 8 bits";
  EXPECT_FALSE(colour.isIndexed());

  Image image = imageOf(2, 1, 8, {0, 1});
  // setGrayscale(256) gives an 8-bit image an identity colormap; setGrayscale(0) removes the
  // colormap again.
  image.setGrayscale(256);
  ASSERT_TRUE(image.isIndexed());
  EXPECT_TRUE(image.getColormap()->isIdentity());
  image.setGrayscale(0);
  EXPECT_FALSE(image.isIndexed());

  const Colormap map = colormapOf({{9, 0, 0}, {0, 0, 0}});
  Image indexed = indexedOf({1, 0}, map);
  // As with the header, init with the same shape keeps the colormap, and a copy gets its own equal
  // colormap.
  indexed.init(2, 1, 8);
  EXPECT_TRUE(indexed.isIndexed()) << "same size and depth keep the colormap";
  const Image copy(indexed);
  ASSERT_TRUE(copy.isIndexed());
  EXPECT_NE(copy.getColormap(), indexed.getColormap());
  EXPECT_EQ(*copy.getColormap(), map);
  // Assigning a plain image removes the colormap; assigning an indexed one brings one back; init
  // with a new width drops it.
  indexed = imageOf(2, 1, 8, {5, 6});
  EXPECT_FALSE(indexed.isIndexed()) << "a plain source leaves no colormap";
  indexed = copy;
  EXPECT_TRUE(indexed.isIndexed());
  indexed.init(3, 1, 8);
  EXPECT_FALSE(indexed.isIndexed());
}

TEST(Image, IndexedImagesTakeTheirColoursFromTheColormap) {
  const struct {
    const char* label;
    std::vector<ColourCell> cells;
    ImageColorContent content;
    bool grey, red, green, blue;
  } cases[] = {
      {"grey", {{0, 0, 0}, {7, 7, 7}}, ContentGray, true, false, false, false},
      {"reds", {{0, 0, 0}, {7, 0, 0}}, ContentRedOnly, false, true, false, false},
      {"greens", {{0, 1, 0}}, ContentGreenOnly, false, false, true, false},
      {"blues", {{0, 0, 1}}, ContentBlueOnly, false, false, false, true},
      {"colour", {{0, 0, 0}, {1, 2, 3}}, ContentColor, false, false, false, false},
  };
  // The colormap cells decide the result: both pixels are index 0, so the grey pixel bytes play no
  // part.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The pixels alone would make the image grey.
    const Image image = indexedOf({0, 0}, colormapOf(c.cells));
    EXPECT_EQ(image.colorContent(), c.content);
    EXPECT_EQ(image.isGrayscale(), c.grey);
    EXPECT_EQ(image.isRedOnly(), c.red);
    EXPECT_EQ(image.isGreenOnly(), c.green);
    EXPECT_EQ(image.isBlueOnly(), c.blue);
  }

  const Colormap map = colormapOf({{10, 20, 30}, {255, 255, 254}, {0, 3, 0}});
  Image grey = indexedOf({1, 2, 0}, map);
  // On an indexed image only the colormap cells turn grey; the pixel indices 1, 2, 0 stay as they
  // were.
  grey.make8bitsGrayscale();
  ASSERT_TRUE(grey.isIndexed()) << "only the colormap turns grey";
  EXPECT_EQ(bytesOf(grey), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(*grey.getColormap(), colormapOf({{20, 20, 20}, {254, 254, 254}, {1, 1, 1}}));

  const Image indexed = indexedOf({1, 2, 0}, map);
  // Channels look each index up: index 1 gives red 255, index 2 gives 0, index 0 gives 10. The
  // channel image is plain, and make24bits writes the looked-up colours in place of the indices.
  EXPECT_EQ(bytesOf(indexed.channel(ChannelRed)), (std::vector<int>{255, 0, 10}));
  EXPECT_EQ(bytesOf(indexed.channel(ChannelBlue)), (std::vector<int>{254, 0, 30}));
  EXPECT_EQ(bytesOf(indexed.channel(ChannelFourth)), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(indexed.channel(ChannelGreen).isIndexed());
  Image colour = indexed;
  colour.make24bits();
  EXPECT_FALSE(colour.isIndexed());
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{255, 255, 254, 0, 3, 0, 10, 20, 30}));
}

TEST(Image, PasteIntoAnIndexedImageNeedsItsColormap) {
  const Colormap map = colormapOf({{0, 0, 0}, {1, 2, 3}});
  Image target = indexedOf({0, 0, 0}, map);
  // Pasting an indexed source with an equal colormap copies its index into column 2.
  target.paste(indexedOf({1}, map), 2, 0);
  EXPECT_EQ(bytesOf(target), (std::vector<int>{0, 0, 1}));
  const char* const where = "void Image::paste(...)";
  // The checks run depth first, then colormap, then position, so a source both plain and misplaced
  // reports the colormap. Every refusal leaves the target bytes unchanged.
  expectErrors({{"plain source", [&] { target.paste(imageOf(1, 1, 8, {1}), 0, 0); },
                 typeid(ColormapError), where, "Incompatible image colormaps"},
                {"other colormap",
                 [&] {
                   target.paste(indexedOf({1}, colormapOf({{0, 0, 0}, {1, 2, 4}})), 0, 0);
                 },
                 typeid(ColormapError), where, "Incompatible image colormaps"},
                {"depth before colormap", [&] { target.paste(Image(1, 1, 24), 0, 0); },
                 typeid(DepthError), where, "Incompatible image depths"},
                {"colormap before position", [&] { target.paste(imageOf(1, 1, 8, {1}), 5, 0); },
                 typeid(ColormapError), where, "Incompatible image colormaps"}},
               [&] {
                 EXPECT_EQ(bytesOf(target), (std::vector<int>{0, 0, 1}));
               });
  Image plain = imageOf(2, 1, 8, {0, 0});
  // A plain target takes the source's indices as plain bytes and gets no colormap.
  plain.paste(indexedOf({1}, colormapOf({{5, 5, 5}, {6, 6, 6}})), 1, 0);
  EXPECT_EQ(bytesOf(plain), (std::vector<int>{0, 1})) << "a plain image takes the indices";
  EXPECT_FALSE(plain.isIndexed());
}

TEST(Image, PrintShowsTheColoursOfIndexedImages) {
  const struct {
    Colormap map;
    std::string data;
  } cases[] = {
      {colormapOf({{0, 0, 0}, {7, 7, 7}}), "   7   0\n"},
      {colormapOf({{0, 0, 0}, {1, 22, 133}}), "(  1. 22.133) (  0.  0.  0) \n"},
  };
  for (const auto& c : cases) {
    CoutCapture out;
    indexedOf({1, 0}, c.map).print("", false);
    EXPECT_EQ(out.text(),
              "Rows:     1\nCols:     2\nDepth:    8\nColormap: 2 cells\nSize:     2 "
              "octets\nFormat:   None\n" +
                  c.data);
  }
}

// A pixel byte beyond a short colormap stands for black wherever a colour
// is looked up; nothing reads past the colormap.
TEST(Image, IndicesBeyondTheColormapAreBlack) {
  const Colormap map = colormapOf({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}});
  const Image image = indexedOf({200, 3}, map);

  Image colour = image;
  colour.make24bits();
  // Index 200 lies beyond the 4 cells and gives black; index 3 gives (1, 2, 3). The same lookup
  // holds for the green channel and for PixelMatrix::convertFromImage.
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(bytesOf(image.channel(ChannelGreen)), (std::vector<int>{0, 2}));
  PixelMatrix<int> blue;
  blue.convertFromImage(image, ChannelBlue);
  EXPECT_EQ(blue(0, 0), 0);
  EXPECT_EQ(blue(0, 1), 3);
  {
    CoutCapture out;
    image.print("", false);
    EXPECT_NE(out.text().find("(  0.  0.  0) (  1.  2.  3) \n"), std::string::npos);
  }
  ColormapExpansion expansion;
  // Expanding to 32 bits looks up the colours and adds a zero fourth byte to each pixel.
  expansion.setTargetDepth(32);
  Image expanded = image;
  expansion.apply(expanded);
  EXPECT_EQ(bytesOf(expanded), (std::vector<int>{0, 0, 0, 0, 1, 2, 3, 0}));

  Image grey = indexedOf({200, 2}, colormapOf({{0, 0, 0}, {1, 1, 1}, {9, 9, 9}}));
  ImageConversion conversion;
  conversion.grayscale = true;
  // The grayscale conversion drops the colormap and writes the looked-up grey values, 0 for index
  // 200 and 9 for index 2; print shows the same values for the indexed image.
  conversion.apply(grey);
  EXPECT_FALSE(grey.isIndexed());
  EXPECT_EQ(bytesOf(grey), (std::vector<int>{0, 9}));
  CoutCapture out;
  grey = indexedOf({200, 2}, colormapOf({{0, 0, 0}, {1, 1, 1}, {9, 9, 9}}));
  grey.print("", false);
  EXPECT_NE(out.text().find("   0   9\n"), std::string::npos);
}

}  // namespace
